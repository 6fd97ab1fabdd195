#pragma once

#include <QHash>
#include <QObject>
#include <QString>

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

    // The application id names the desktop entry the notification belongs to.
    explicit DesktopNotifications(const QString& applicationId, QObject* parent = nullptr);

    // True when the session bus is there and the service is registered on it; else
    // *error (when given) says what is missing.
    bool isAvailable(QString* error = nullptr) const;

    // Shows one notification: summary (the first line) and body; clicking it emits
    // activated(tag). The service's id, or nullopt with the reason in *error (no session
    // bus, no service, no answer in time, an error answer).
    std::optional<uint> notify(const QString& summary, const QString& body, const QString& tag,
                               QString* error = nullptr);

Q_SIGNALS:
    void activated(const QString& tag);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onClosed(uint id, uint reason);

private:
    QString applicationId_;
    QHash<uint, QString> tags_;  // notification id -> tag, until it is closed
};

}  // namespace platform
