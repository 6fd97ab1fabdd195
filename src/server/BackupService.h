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
class BackupService {
public:
    using Clock = std::function<qint64()>;  // seconds since 1970

    // store must outlive the service. clock defaults to the system time.
    BackupService(BackupStore& store, ServiceSettings settings, Clock clock = {});

    ServiceAnswer handle(const ServiceRequest& request);

    const ServiceSettings& settings() const { return settings_; }

    // The answer to a request refused for its size before its body was read: errtype 3,
    // with the action and sn filled in as far as the query shows them (for the log).
    ServiceAnswer refuseTooLarge(const ServiceRequest& request) const;

private:
    // Checks the path, the action, the method and sn; fills in answer.action and answer.sn
    // as they are found valid. The first reason to refuse, if any.
    static std::optional<ErrorType> identify(const ServiceRequest& request, ServiceAnswer& answer);

    ServiceAnswer storageFailure(ServiceAnswer answer) const;
    ServiceAnswer activate(ServiceAnswer answer, const ServiceRequest& request,
                           const BackupStore::Device& device);
    ServiceAnswer addDeals(ServiceAnswer answer, const ServiceRequest& request,
                           const BackupStore::Device& device);
    ServiceAnswer changeState(ServiceAnswer answer, const ServiceRequest& request,
                              const BackupStore::Device& device);

    ServiceAnswer listDeals(ServiceAnswer answer, const ServiceRequest& request,
                            const BackupStore::Device& device);

    BackupStore& store_;
    const ServiceSettings settings_;
    Clock clock_;
};
