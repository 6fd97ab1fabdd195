#include "platform/base/Clock.h"

#include <atomic>
#include <ctime>

namespace platform {

namespace {
// INT64_MIN marks "no fixed time"; an atomic keeps a fuzzer or bench thread safe.
constexpr std::int64_t kNotFixed = INT64_MIN;
std::atomic<std::int64_t> fixedNow{kNotFixed};
}  // namespace

std::int64_t Clock::now() {
    const std::int64_t fixed = fixedNow.load(std::memory_order_relaxed);
    if (fixed != kNotFixed) return fixed;
    return static_cast<std::int64_t>(std::time(nullptr));
}

int Clock::currentLocalYear() {
    const std::time_t t = static_cast<std::time_t>(now());
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_year + 1900;
}

void Clock::setFixedNow(std::optional<std::int64_t> seconds) {
    fixedNow.store(seconds.value_or(kNotFixed), std::memory_order_relaxed);
}

}  // namespace platform
