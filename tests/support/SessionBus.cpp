#include "support/SessionBus.h"

#include <QDBusConnectionInterface>

namespace testsupport {

namespace {
constexpr int kStartMilliseconds = 10000;
}

SessionBus::SessionBus() {
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    // If the process does not start, address_ stays empty, which is how callers learn of the
    // failure.
    if (!daemon_.waitForStarted(kStartMilliseconds)) return;
    // --print-address makes the daemon write its address as one line; the loop waits until a whole
    // line is buffered or a wait times out.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(kStartMilliseconds)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

SessionBus::~SessionBus() {
    daemon_.kill();
    daemon_.waitForFinished(kStartMilliseconds);
}

// The connection name holds this object's address, so two fakes in one process get separate
// connections and the destructor drops only its own.
FakeNotificationService::FakeNotificationService(const QString& busAddress)
    : connectionName_(QStringLiteral("fake-notifications-%1").arg(quintptr(this))) {
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, connectionName_);
    // && stops at the first failing step, so registered_ is true only when connected, exported and
    // holding the name.
    registered_ =
        bus.isConnected() &&
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
        bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

FakeNotificationService::~FakeNotificationService() {
    QDBusConnection::disconnectFromBus(connectionName_);
}

void FakeNotificationService::click(uint id) {
    Q_EMIT ActionInvoked(id, QStringLiteral("default"));
}

uint FakeNotificationService::Notify(const QString& appName, uint /*replacesId*/,
                                     const QString& appIcon, const QString& summary,
                                     const QString& body, const QStringList& actions,
                                     const QVariantMap& hints, int /*expireTimeout*/) {
    // replacesId is ignored: every call takes the next id, starting at 1, and adds a new record.
    const uint id = nextId_++;
    received_.append({id, appName, appIcon, summary, body, actions, hints});
    return id;
}

QStringList FakeNotificationService::GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

void FakeNotificationService::CloseNotification(uint id) {
    Q_EMIT NotificationClosed(id, 3);
}

}  // namespace testsupport
