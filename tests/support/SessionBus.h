#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

// A private D-Bus session bus: Debian's dbus-daemon with its session configuration, for
// the life of the object. address() is empty when it could not be started.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// Stands in for the desktop's notification service on a bus: takes the name
// org.freedesktop.Notifications and records every notification it is sent. Its replies
// and signals are served by the event loop of the thread that made it.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Received {
        uint id;
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit FakeNotificationService(const QString& busAddress);
    ~FakeNotificationService() override;

    // True once it holds the service name.
    bool isRegistered() const { return registered_; }
    const QList<Received>& received() const { return received_; }

    // The person clicks notification id: ActionInvoked(id, "default").
    void click(uint id);

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QString connectionName_;
    bool registered_ = false;
    uint nextId_ = 1;
    QList<Received> received_;
};

}  // namespace testsupport
