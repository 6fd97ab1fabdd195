-- wrk script for vidi-server: the app's requests, each one different.
--   wrk ... -s wrk.lua URL -- addsms N          POST bodies of N new deals
--   wrk ... -s wrk.lua URL -- modstate FIRST LAST  state changes of the records FIRST..LAST
-- URL is the server's base address (http://127.0.0.1:PORT). Ends with one line
-- "RESULT requests/s p50 p90 p99 max(ms) errors requests" for bench/server/run.

local suffix = "&ver=iphone-1.0.2&os=12&src=mivora_dl"
local threads = {}
local counter = 1

function setup(thread)
  thread:set("tid", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

local action, size, first, last
local n = 0
local states = {100, 1000, 1500, 10000, 20000}

function init(args)
  action = args[1] or "addsms"
  if action == "addsms" then
    size = tonumber(args[2] or "1")
  else
    first = tonumber(args[2])
    last = tonumber(args[3])
  end
end

-- A coupon message as a group-buy site sends it, unique per thread and request.
local function message(i)
  return string.format("您购买的俏江南双人午市套餐，美团券号：%d%08d，密码：9876，" ..
                       "有效期至2012年6月30日。【美团网】", tid, i)
end

function request()
  n = n + 1
  if action == "addsms" then
    local deals = {}
    for k = 1, size do
      deals[k] = string.format(
        '{"sms":"%s","valid":0,"expire":1341071999,"memo":"备注：","storename":"美团网"}',
        message(n * size + k))
    end
    -- One hundred devices take turns.
    local path = string.format("/fvandel.php?ac=addsms&sn=bench-%d-%d%s", tid, n % 100, suffix)
    return wrk.format("POST", path, {["Content-Type"] = "file"}, "[" .. table.concat(deals, ",") .. "]")
  end
  local id = first + (n * 7 + tid) % (last - first + 1)
  local path = string.format("/fvandel.php?ac=modstate&id=%d&state=%d&sn=bench-state%s",
                             id, states[n % #states + 1], suffix)
  return wrk.format("GET", path)
end

function done(summary, latency, requests)
  local e = summary.errors
  local errors = e.connect + e.read + e.write + e.status + e.timeout
  io.write(string.format("RESULT %.0f %.2f %.2f %.2f %.2f %d %d\n",
    summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(90) / 1000,
    latency:percentile(99) / 1000, latency.max / 1000, errors, summary.requests))
end
