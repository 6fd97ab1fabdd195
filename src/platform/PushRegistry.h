#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace platform {

// Registration for push notifications. This platform has no push service, so by
// default every registration fails; tests (and a future push backend) make it succeed
// with a device token through setDeviceToken().
class PushRegistry {
public:
    // Notification types that can be asked for, combined as bits.
    static constexpr int kBadge = 1;
    static constexpr int kSound = 2;
    static constexpr int kAlert = 4;

    // The outcome: a device token, or the reason there is none.
    struct Result {
        std::optional<QByteArray> deviceToken;
        QString error;  // empty on success
        bool succeeded() const { return deviceToken.has_value(); }
    };
    using Answer = std::function<void(const Result& result)>;

    PushRegistry() = delete;

    // Asks for push notifications of the given types. The answer is delivered on a later
    // turn of the event loop (never within this call), on the calling thread; it is
    // dropped when receiver is destroyed first. receiver must not be null.
    static void registerForRemoteNotificationTypes(int types, QObject* receiver, Answer answer);

    // The types of the last registration, 0 before any.
    static int registeredTypes();

    // Makes later registrations succeed with this token; std::nullopt brings back the
    // default failure.
    static void setDeviceToken(std::optional<QByteArray> token);
};

}  // namespace platform
