#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

#include "server/BackupStore.h"
#include "server/ServiceAnswer.h"
#include "server/ServiceRequest.h"
#include "server/ServiceSettings.h"

// The backup service's rules, without HTTP: one request to "/fvandel.php" in, one answer
// out. The action is the query key "ac":
//   active    (GET)   records the device, its push token "pnid" and versions; answers
//                     "latestver", "updateurl", "mustupdate" ("1" or "0"), "updateinfo"
//   addsms    (POST)  stores the deals of the body, answers "ids": [{"id": "<text>"}, ...]
//   usesms    (GET)   "id", "state" 10000 (used) or 100 (not used)
//   modstate  (GET)   "id", "state" 100, 1000, 1500, 10000 or 20000
//   listsms   (GET)   one page of the device's records, deleted ones left out, in id order:
//                     "limit" (1 to the page size; the page size when absent) and "after"
//                     (a record id, 0 when absent); answers "records": [{"id": "<text>",
//                     "sms", "valid", "expire", "memo", "storename", "usetime", "state"}, ...]
//                     with absent values left out, and "next" (the "after" of the next
//                     page) only when more records follow. An unknown device has none.
// Every request carries "sn" (the device) and may carry "ver", "os" and "src". A request is
// checked whole before anything is stored, so a refused request ("result": "err" with an
// ErrorType) changes nothing. A device only reaches its own records.
//
// The service itself holds no database: prepare() checks a request and gives either its
// answer or the write that answers it, which the caller runs on a store inside a transaction
// (shared with other requests' writes) and sends only once that transaction is committed.
// prepare() may be called from any thread.
class BackupService {
public:
    using Clock = std::function<qint64()>;  // seconds since 1970

    // A write that gives the request's answer; when the store fails it answers errtype 9
    // (isStorageFailure), and its transaction must then be rolled back.
    using Write = std::function<ServiceAnswer(BackupStore& store)>;

    // A checked request: write is empty when answer is final (a refusal).
    struct Prepared {
        ServiceAnswer answer;
        Write write;
    };

    // clock defaults to the system time.
    explicit BackupService(ServiceSettings settings, Clock clock = {});

    Prepared prepare(const ServiceRequest& request) const;

    const ServiceSettings& settings() const { return settings_; }

    // The answer errtype 9 for the request that answer began, with the database's reason
    // (for the log).
    static ServiceAnswer storageFailure(ServiceAnswer answer, const QString& detail);
    static bool isStorageFailure(const ServiceAnswer& answer) {
        return answer.error == ErrorType::StorageFailure;
    }

    // A request refused before the service could read it whole: errtype 3 (too large), 12
    // (not well-formed HTTP), 13 (too slow) or 14 (too many connections), with the action and
    // sn filled in as far as the query shows them (for the log).
    ServiceAnswer refuseEarly(const ServiceRequest& request, ErrorType error) const;

private:
    // Checks the path, the action, the method and sn; fills in answer.action and answer.sn
    // as they are found valid. The first reason to refuse, if any.
    static std::optional<ErrorType> identify(const ServiceRequest& request, ServiceAnswer& answer);

    Prepared activate(ServiceAnswer answer, const ServiceRequest& request,
                      const BackupStore::Device& device) const;
    Prepared addDeals(ServiceAnswer answer, const ServiceRequest& request,
                      const BackupStore::Device& device) const;
    Prepared changeState(ServiceAnswer answer, const ServiceRequest& request,
                         const BackupStore::Device& device) const;
    // A read: its "write" only reads, and so changes nothing when its group is rolled back.
    Prepared listDeals(ServiceAnswer answer, const ServiceRequest& request,
                       const BackupStore::Device& device) const;

    const ServiceSettings settings_;
    Clock clock_;
};
