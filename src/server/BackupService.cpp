/*
 * Checks a backup request (path, action, method, device and query values) and turns it into an
 * answer plus, when accepted, a deferred store operation. prepare() runs identify() and the shared
 * checks, then one handler per action; each handler either refuses with an error answer and an
 * empty Write, or returns a provisional answer with a Write closure that captures copies of what
 * it needs and later runs against a BackupStore to produce the final answer. Errors map to HTTP
 * statuses and a JSON body carrying result and errtype.
 */
#include "server/BackupService.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>

#include "server/UploadBody.h"

namespace {

const QString kPath = QStringLiteral("/fvandel.php");

// The app's device identifier is a UUID; older identifiers were 40 hexadecimal digits.
const QRegularExpression kDevicePattern(QStringLiteral("^[A-Za-z0-9._:-]{1,128}$"));
// Record ids are the positive integers the service gave out.
const QRegularExpression kRecordPattern(QStringLiteral("^[0-9]{1,18}$"));
// Optional minus and at most nine digits, so the text always converts to an int.
const QRegularExpression kStatePattern(QStringLiteral("^-?[0-9]{1,9}$"));

constexpr qsizetype kMaxPushTokenLength = 512;
constexpr qsizetype kMaxVersionLength = 64;

// modstate may set any of these states; usesms only those in kUseStates.
constexpr std::array kAllStates = {100, 1000, 1500, 10000, 20000};
constexpr std::array kUseStates = {10000, 100};

int statusFor(ErrorType error) {
    switch (error) {
        case ErrorType::UnknownAction:
            return 404;
        case ErrorType::BodyTooLarge:
            return 413;
        case ErrorType::WrongMethod:
            return 405;
        case ErrorType::StorageFailure:
            return 500;
        case ErrorType::RequestTimeout:
            return 408;
        case ErrorType::TooManyConnections:
            return 503;
        // Error kinds not listed, the malformed-input ones among them, answer 400.
        default:
            return 400;
    }
}

ServiceAnswer refuse(ServiceAnswer answer, ErrorType error) {
    answer.httpStatus = statusFor(error);
    answer.error = error;
    // The action and sn already put into the answer stay; only status, error and body change.
    answer.body = {{"result", "err"}, {"errtype", int(error)}};
    return answer;
}

ServiceAnswer succeed(ServiceAnswer answer) {
    answer.httpStatus = 200;
    answer.body = {{"result", "ok"}};
    return answer;
}

// The decoded value of a query key that may appear at most once: null when absent, and
// *repeated set when it appears more than once.
std::optional<QString> single(const QUrlQuery& query, const QString& key, bool* repeated) {
    // Example: "?ac=a&ac=b" yields "a" with *repeated true; callers reject it on the flag.
    const QStringList values = query.allQueryItemValues(key, QUrl::FullyDecoded);
    *repeated = values.size() > 1;
    if (values.isEmpty()) return std::nullopt;
    return values.first();
}

bool hasControlCharacters(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        // The replacement character is what bytes that were not valid UTF-8 decode to, so it is
        // refused along with the controls.
        return c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter;
    });
}

// A free text of the query ("pnid", "ver", "os", "src"): absent or empty is null; too long,
// repeated or with control characters (or bytes that were not UTF-8) is refused.
bool readText(const QUrlQuery& query, const QString& key, qsizetype maxLength,
              std::optional<QString>* value) {
    bool repeated = false;
    std::optional<QString> text = single(query, key, &repeated);
    if (repeated) return false;
    // Length counts UTF-16 code units; an empty value passes here and becomes null below.
    if (text && (text->size() > maxLength || hasControlCharacters(*text))) return false;
    *value = (text && !text->isEmpty()) ? text : std::nullopt;
    return true;
}

template <std::size_t N>
bool isOneOf(int state, const std::array<int, N>& states) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// A whole number from min to max under key, or fallback when the key is absent; null when it
// is repeated, malformed or out of range.
std::optional<qint64> readNumber(const QUrlQuery& query, const QString& key, qint64 min, qint64 max,
                                 qint64 fallback) {
    bool repeated = false;
    const std::optional<QString> text = single(query, key, &repeated);
    if (repeated) return std::nullopt;
    if (!text) return fallback;
    // The pattern has no sign, so "-1" is malformed rather than below range, and 18 digits always
    // fit a qint64. Example: limit=0 with min 1 gives null; an absent limit gives fallback.
    if (!kRecordPattern.match(*text).hasMatch()) return std::nullopt;
    const qint64 value = text->toLongLong();
    if (value < min || value > max) return std::nullopt;
    return value;
}

nlohmann::ordered_json recordJson(const BackupStore::Record& record) {
    // The id goes out as a string; ordered_json keeps insertion order, optional fields are left
    // out when absent, and state always comes last.
    nlohmann::ordered_json json = {{"id", std::to_string(record.id)},
                                   {"sms", record.sms.toStdString()}};
    if (record.valid) json["valid"] = *record.valid;
    if (record.expire) json["expire"] = *record.expire;
    if (record.memo) json["memo"] = record.memo->toStdString();
    if (record.storename) json["storename"] = record.storename->toStdString();
    if (record.usetime) json["usetime"] = *record.usetime;
    json["state"] = record.state;
    return json;
}

}  // namespace

BackupService::BackupService(ServiceSettings settings, Clock clock)
    : settings_(std::move(settings)), clock_(std::move(clock)) {
    // An empty clock falls back to the current time in seconds since the epoch.
    if (!clock_) clock_ = [] { return QDateTime::currentSecsSinceEpoch(); };
}

std::optional<ErrorType> BackupService::identify(const ServiceRequest& request,
                                                 ServiceAnswer& answer) {
    // The checks stop at the first failure, but action and sn are recorded as they pass, so even a
    // refusal carries them.
    if (request.path != kPath) return ErrorType::UnknownAction;

    bool repeated = false;
    const std::optional<QString> action = single(request.query, QStringLiteral("ac"), &repeated);
    const QStringList known = {QStringLiteral("active"), QStringLiteral("addsms"),
                               QStringLiteral("usesms"), QStringLiteral("modstate"),
                               QStringLiteral("listsms")};
    if (repeated || !action || !known.contains(*action)) return ErrorType::UnknownAction;
    answer.action = *action;

    const ServiceRequest::Method expected =
        *action == u"addsms" ? ServiceRequest::Method::Post : ServiceRequest::Method::Get;
    const bool rightMethod = request.method == expected;

    // sn is read before the method verdict, so a wrong-method refusal still names the device; a
    // wrong method outranks a bad device when both fail.
    const std::optional<QString> sn = single(request.query, QStringLiteral("sn"), &repeated);
    const bool validDevice = !repeated && sn && kDevicePattern.match(*sn).hasMatch();
    if (validDevice) answer.sn = *sn;

    if (!rightMethod) return ErrorType::WrongMethod;
    if (!validDevice) return ErrorType::InvalidDevice;
    return std::nullopt;
}

BackupService::Prepared BackupService::prepare(const ServiceRequest& request) const {
    ServiceAnswer answer;
    if (const std::optional<ErrorType> error = identify(request, answer)) {
        return {refuse(std::move(answer), *error), {}};
    }
    // Checked after identification, so an oversized head is refused with its action and device
    // filled in.
    if (request.headBytes > settings_.maxHeadBytes) {
        return {refuse(std::move(answer), ErrorType::BodyTooLarge), {}};
    }
    BackupStore::Device device{answer.sn, {}, {}, {}};
    // ver, os and src are validated for every action; any bad one refuses the whole request.
    if (!readText(request.query, QStringLiteral("ver"), kMaxVersionLength, &device.ver) ||
        !readText(request.query, QStringLiteral("os"), kMaxVersionLength, &device.os) ||
        !readText(request.query, QStringLiteral("src"), kMaxVersionLength, &device.src)) {
        return {refuse(std::move(answer), ErrorType::InvalidQueryValue), {}};
    }
    if (answer.action == u"active") return activate(std::move(answer), request, device);
    if (answer.action == u"addsms") return addDeals(std::move(answer), request, device);
    if (answer.action == u"listsms") return listDeals(std::move(answer), request, device);
    // identify() admitted only five actions, so what reaches here is usesms or modstate.
    return changeState(std::move(answer), request, device);
}

ServiceAnswer BackupService::storageFailure(ServiceAnswer answer, const QString& detail) {
    answer.detail = detail;
    // Storage failures are never withheld, whatever stallUploads says.
    answer.withheld = false;
    return refuse(std::move(answer), ErrorType::StorageFailure);
}

ServiceAnswer BackupService::refuseEarly(const ServiceRequest& request, ErrorType error) const {
    ServiceAnswer answer;
    // Run only to fill in action and sn; its own verdict is replaced by error.
    identify(request, answer);
    return refuse(std::move(answer), error);
}

BackupService::Prepared BackupService::activate(ServiceAnswer answer, const ServiceRequest& request,
                                                const BackupStore::Device& device) const {
    std::optional<QString> pushToken;
    if (!readText(request.query, QStringLiteral("pnid"), kMaxPushTokenLength, &pushToken)) {
        return {refuse(std::move(answer), ErrorType::InvalidQueryValue), {}};
    }
    answer = succeed(std::move(answer));
    answer.body["latestver"] = settings_.latestVersion.toStdString();
    answer.body["updateurl"] = settings_.updateUrl.toStdString();
    answer.body["mustupdate"] = settings_.mustUpdate ? "1" : "0";
    answer.body["updateinfo"] = settings_.updateInfo.toStdString();
    const qint64 now = clock_();
    // The closure captures the answer with the update fields already set and returns it unchanged
    // once the activation is recorded.
    Write write = [answer, device, pushToken, now](BackupStore& store) {
        if (!store.recordActivation(device, pushToken, now)) {
            return storageFailure(answer, store.lastError());
        }
        return answer;
    };
    return {answer, std::move(write)};
}

BackupService::Prepared BackupService::addDeals(ServiceAnswer answer, const ServiceRequest& request,
                                                const BackupStore::Device& device) const {
    // Size is checked before parsing, so an oversized body is never parsed.
    if (request.body.size() > settings_.maxBodyBytes) {
        return {refuse(std::move(answer), ErrorType::BodyTooLarge), {}};
    }
    UploadBody::Result upload = UploadBody::parse(request.body);
    if (upload.error) return {refuse(std::move(answer), *upload.error), {}};

    const qint64 now = clock_();
    const bool withhold = settings_.stallUploads;
    Write write = [answer, device, entries = std::move(upload.entries), now,
                   withhold](BackupStore& store) {
        const std::optional<std::vector<qint64>> ids = store.storeDeals(device, entries, now);
        if (!ids) return storageFailure(answer, store.lastError());
        ServiceAnswer stored = succeed(answer);
        auto list = nlohmann::ordered_json::array();
        // One entry per id the store returned, each as a string.
        for (const qint64 id : *ids) list.push_back({{"id", std::to_string(id)}});
        stored.body["ids"] = std::move(list);
        stored.withheld = withhold;
        return stored;
    };
    return {answer, std::move(write)};
}

BackupService::Prepared BackupService::changeState(ServiceAnswer answer,
                                                   const ServiceRequest& request,
                                                   const BackupStore::Device& device) const {
    bool repeated = false;
    const std::optional<QString> id = single(request.query, QStringLiteral("id"), &repeated);
    // The id must be 1 to 18 digits and positive, so "0" and "000" are refused as unknown records.
    if (repeated || !id || !kRecordPattern.match(*id).hasMatch() || id->toLongLong() <= 0) {
        return {refuse(std::move(answer), ErrorType::UnknownRecord), {}};
    }
    const std::optional<QString> stateText =
        single(request.query, QStringLiteral("state"), &repeated);
    if (repeated || !stateText || !kStatePattern.match(*stateText).hasMatch()) {
        return {refuse(std::move(answer), ErrorType::InvalidState), {}};
    }
    const int state = stateText->toInt();
    // Example: state=1000 passes for modstate but is refused for usesms, which accepts only 10000
    // and 100.
    const bool allowed =
        answer.action == u"usesms" ? isOneOf(state, kUseStates) : isOneOf(state, kAllStates);
    if (!allowed) return {refuse(std::move(answer), ErrorType::InvalidState), {}};

    const qint64 now = clock_();
    Write write = [answer, sn = device.sn, record = id->toLongLong(), state,
                   now](BackupStore& store) {
        switch (store.changeState(sn, record, state, now)) {
            case BackupStore::Change::Changed:
                return succeed(answer);
            case BackupStore::Change::NotFound:
                // A record the store does not find for this device is refused like a bad id
                // (status 400); only a store failure gives 500.
                return refuse(answer, ErrorType::UnknownRecord);
            case BackupStore::Change::Failed:
                break;
        }
        return storageFailure(answer, store.lastError());
    };
    return {answer, std::move(write)};
}

BackupService::Prepared BackupService::listDeals(ServiceAnswer answer,
                                                 const ServiceRequest& request,
                                                 const BackupStore::Device& device) const {
    // A page size setting of 0 or less still allows one record per page.
    const int pageSize = std::max(1, settings_.maxPageRecords);
    // limit defaults to the page size and must lie in 1..pageSize; after defaults to 0 and may not
    // be negative.
    const std::optional<qint64> limit =
        readNumber(request.query, QStringLiteral("limit"), 1, pageSize, pageSize);
    const std::optional<qint64> after = readNumber(request.query, QStringLiteral("after"), 0,
                                                   std::numeric_limits<qint64>::max(), 0);
    if (!limit || !after) return {refuse(std::move(answer), ErrorType::InvalidPage), {}};

    Write read = [answer, sn = device.sn, after = *after, limit = int(*limit),
                  maxBytes = settings_.maxPageBytes](BackupStore& store) {
        // One more than the page, to know whether another page follows.
        const std::optional<std::vector<BackupStore::Record>> records =
            store.listDeals(sn, after, limit + 1);
        if (!records) return storageFailure(answer, store.lastError());
        auto list = nlohmann::ordered_json::array();
        qint64 bytes = 0;
        std::size_t taken = 0;
        while (taken < records->size() && taken < std::size_t(limit)) {
            nlohmann::ordered_json json = recordJson((*records)[taken]);
            // Records are counted by the size of their compact JSON, with invalid UTF-8 replaced
            // so dump() does not throw.
            bytes += qint64(
                json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).size());
            // The first record is always taken even if it alone exceeds maxBytes. Example: limit
            // 2, three records of 40 bytes, maxBytes 60: the first (40) is taken, the second
            // brings 80 and stops the loop, and next is the first record's id.
            if (taken > 0 && bytes > maxBytes) break;
            list.push_back(std::move(json));
            ++taken;
        }
        ServiceAnswer page = succeed(answer);
        page.body["records"] = std::move(list);
        // A record fetched but not taken means more follow; next is the id of the last one sent,
        // and taken is at least 1 here because the first record is always taken.
        if (taken < records->size()) page.body["next"] = std::to_string((*records)[taken - 1].id);
        return page;
    };
    return {answer, std::move(read)};
}
