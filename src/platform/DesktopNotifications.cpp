/*
 * Shows freedesktop notifications over the session D-Bus and maps each id the service returns to
 * the caller's tag in tags_. notify() waits for the answer and notifyAsync() gets it through a
 * watcher; both send the same Notify call built by notifyCall() and record the tag only after a
 * valid reply. The constructor subscribes to the service's ActionInvoked and NotificationClosed
 * signals, so a click on a recorded id emits activated(tag) and a close drops that id.
 */
#include "platform/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification's body invokes, under the service's own name.
const QString kDefaultAction = QStringLiteral("default");
// Paired with kDefaultAction in the Notify actions list, which alternates action keys and their
// labels.
const QString kDefaultActionLabel = QStringLiteral("查看");
constexpr int kServerDefaultExpiry = -1;
// The spec's normal urgency level, sent as a byte, which is the type the urgency hint takes.
constexpr uchar kNormalUrgency = 1;

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

QString noBusText(const QDBusConnection& bus) {
    return QStringLiteral("no session bus: ") + bus.lastError().message();
}

}  // namespace

DesktopNotifications::DesktopNotifications(const QString& applicationId, QDBusConnection bus,
                                           QObject* parent)
    : QObject(parent), applicationId_(applicationId), bus_(bus) {
    // With no connection the signals stay unsubscribed, and isAvailable and both notify calls
    // report the bus error instead.
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onClosed(uint, uint)));
}

bool DesktopNotifications::isAvailable(QString* error) const {
    if (!bus_.isConnected()) {
        setError(error, noBusText(bus_));
        return false;
    }
    const QDBusReply<bool> registered = bus_.interface()->isServiceRegistered(kService);
    if (!registered.isValid() || !registered.value()) {
        setError(error, QStringLiteral("no notification service on the session bus"));
        return false;
    }
    return true;
}

QDBusMessage DesktopNotifications::notifyCall(const QString& summary, const QString& body) const {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints = {{QStringLiteral("desktop-entry"), applicationId_},
                               {QStringLiteral("urgency"), QVariant::fromValue(kNormalUrgency)}};
    // Notify's arguments in order: application name, replaces id 0 (a new notification), icon
    // (here the application id), summary, body, actions, hints and expiry.
    call << QStringLiteral("vidi") << uint(0) << applicationId_ << summary << body
         << QStringList{kDefaultAction, kDefaultActionLabel} << hints << kServerDefaultExpiry;
    return call;
}

std::optional<uint> DesktopNotifications::notify(const QString& summary, const QString& body,
                                                 const QString& tag, QString* error) {
    if (!bus_.isConnected()) {
        setError(error, noBusText(bus_));
        return std::nullopt;
    }
    const QDBusReply<uint> reply =
        bus_.call(notifyCall(summary, body), QDBus::Block, kCallTimeoutMilliseconds);
    if (!reply.isValid()) {
        setError(error, reply.error().message());
        return std::nullopt;
    }
    // Recorded only after a valid reply; an id the service hands out again overwrites the older
    // tag.
    tags_.insert(reply.value(), tag);
    return reply.value();
}

void DesktopNotifications::notifyAsync(const QString& summary, const QString& body,
                                       const QString& tag, Done done) {
    if (!bus_.isConnected()) {
        done(std::nullopt, noBusText(bus_));
        return;
    }
    const QDBusPendingCall pending =
        bus_.asyncCall(notifyCall(summary, body), kCallTimeoutMilliseconds);
    // Parented to this object, and freed by deleteLater once its answer arrives.
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, tag, done = std::move(done)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    done(std::nullopt, reply.error().message());
                    return;
                }
                tags_.insert(reply.value(), tag);
                done(reply.value(), QString());
            });
}

void DesktopNotifications::onActionInvoked(uint id, const QString& actionKey) {
    const auto found = tags_.constFind(id);
    // Ignores clicks on other actions and on ids this object did not record or has seen closed; a
    // clicked entry stays until NotificationClosed.
    if (found == tags_.cend() || actionKey != kDefaultAction) return;
    Q_EMIT activated(*found);
}

void DesktopNotifications::onClosed(uint id, uint /*reason*/) {
    // The id is forgotten whatever the close reason, so later signals for it are ignored.
    tags_.remove(id);
}

}  // namespace platform
