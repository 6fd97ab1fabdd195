#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications) on the session D-Bus. Each notification carries a tag
// chosen by the sender (a deal's key); when the person clicks it, activated(tag) is emitted,
// for as long as this object lives and the service tells it (the click of a notification
// sent by another process, such as vidi-cli, is not seen).
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    // How long a call waits for the service's answer.
    static constexpr int kCallTimeoutMilliseconds = 5000;

    // Answers an asynchronous notify(): the service's id, or nullopt and the reason.
    using Done = std::function<void(std::optional<uint> id, const QString& error)>;

    // The application id names the desktop entry the notification belongs to. The bus is
    // the session bus unless a test passes its own connection.
    explicit DesktopNotifications(const QString& applicationId,
                                  QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    // True when the session bus is there and the service is registered on it; else
    // *error (when given) says what is missing.
    bool isAvailable(QString* error = nullptr) const;

    // Shows one notification: summary (the first line) and body; clicking it emits
    // activated(tag). The service's id, or nullopt with the reason in *error (no session
    // bus, no service, no answer in time, an error answer).
    std::optional<uint> notify(const QString& summary, const QString& body, const QString& tag,
                               QString* error = nullptr);

    // The same without waiting: done is called from the event loop with the answer (also
    // for no bus, at once, and for no answer within the time-out). For a program with
    // windows, which must not stop while the service thinks.
    void notifyAsync(const QString& summary, const QString& body, const QString& tag, Done done);

Q_SIGNALS:
    void activated(const QString& tag);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onClosed(uint id, uint reason);

private:
    QDBusMessage notifyCall(const QString& summary, const QString& body) const;

    QString applicationId_;
    QDBusConnection bus_;
    QHash<uint, QString> tags_;  // notification id -> tag, until it is closed
};

}  // namespace platform
