#include "platform/PushRegistry.h"

#include <QObject>
#include <QTimer>

#include <utility>

namespace platform {

namespace {

struct State {
    int registeredTypes = 0;
    std::optional<QByteArray> deviceToken;
};

State& state() {
    static State value;
    return value;
}

}  // namespace

void PushRegistry::registerForRemoteNotificationTypes(int types, QObject* receiver, Answer answer) {
    state().registeredTypes = types;
    Result result;
    if (state().deviceToken) {
        result.deviceToken = state().deviceToken;
    } else {
        result.error = QStringLiteral("push notifications are not available on this platform");
    }
    // A zero-delay timer bound to the receiver: the answer comes from the event loop, as
    // a push service's would, and never reaches a receiver that is gone.
    QTimer::singleShot(0, receiver, [answer = std::move(answer), result = std::move(result)] {
        if (answer) answer(result);
    });
}

int PushRegistry::registeredTypes() {
    return state().registeredTypes;
}

void PushRegistry::setDeviceToken(std::optional<QByteArray> token) {
    state().deviceToken = std::move(token);
}

}  // namespace platform
