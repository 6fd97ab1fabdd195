#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {
struct Notification;
}

// Runs one asynchronous HTTP transfer, collects the answer's bytes and announces the end by a
// notification on platform::NotificationCenter::defaultCenter(), with the handler as the
// notification's object. The starter never holds a callback: it observes kFinishLoading for
// this one handler, starts the transfer and lets go of the handler.
//
// Lifetime: make a handler with new. Once a transfer is asked for, the handler owns itself:
// it lives until the transfer has ended (or could not start), then deletes itself with
// deleteLater(). Do not delete it yourself. On destruction it ends every observation made
// for it as sender, so that a later handler at the same address never reaches them.
//
// A transfer ends in exactly one of:
// - kFinishLoading: the server answered, whatever the HTTP status (a 404 or 500 answer is a
//   completed transfer; judging the answer is the caller's job). Payload by kind:
//     plain transfer:  kInstance, kRequest, kReceivedData
//     upload:          kReceivedData
//   (ConnectionHandlerWithIdentifier adds kIdentifier to both.)
// - kFailLoading: no answer (refused, reset, unreachable, no complete answer before the
//   deadline, or an answer larger than kMaxAnswerBytes, which is cut off there). Its payload
//   holds kCertificateRefused (true) when the service's TLS certificate was not trusted,
//   so that the user can be told to trust its CA rather than to try again later.
// - nothing but the log line "ERROR: FAILD TO CREATE NSURLConnection!!!": the transfer could
//   not start (an invalid or non-HTTP address, or a handler that was already used).
// The network activity indicator (platform::Application) is switched off at every end.
//
// Everything runs on the thread of the QNetworkAccessManager, the UI thread.
class ConnectionHandler : public QObject {
    Q_OBJECT
public:
    // Notification names.
    static constexpr QLatin1String kFinishLoading{"ConnectionHandlerFinishLoading"};
    static constexpr QLatin1String kFailLoading{"ConnectionHandlerFailLoading"};
    // Payload keys of kFinishLoading.
    static constexpr QLatin1String kReceivedData{"ConnectionHandlerReceivedData"};  // QByteArray
    static constexpr QLatin1String kInstance{
        "CONNECTION_HANDLER_INSTANCE"};                                     // QObject*: the handler
    static constexpr QLatin1String kRequest{"CONNECTION_HANDLER_REQUEST"};  // QNetworkRequest sent
    static constexpr QLatin1String kIdentifier{"CONNECTION_HANDLER_IDENTIFIER"};  // QVariant
    // Payload key of kFailLoading: bool, true when the service's TLS certificate was refused
    // (expired, for another name, or from an unknown CA); absent otherwise.
    static constexpr QLatin1String kCertificateRefused{"CONNECTION_HANDLER_CERTIFICATE_REFUSED"};
    // The answer's HTTP status (int); in the payload of both kinds.
    static constexpr QLatin1String kStatusCode{"CONNECTION_HANDLER_STATUS_CODE"};

    // The largest answer taken: far above any answer of the service (an upload's answer
    // holds a short id per deal), and small enough that a peer streaming without end
    // cannot fill the memory. A larger answer ends the transfer without an answer.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

    // manager: the access manager to use; nullptr means the shared one.
    explicit ConnectionHandler(QNetworkAccessManager* manager = nullptr);
    ~ConnectionHandler() override;

    // Sends the request unchanged (a GET).
    void performConnection(const QNetworkRequest& request);

    // Sends data as the body of a POST to the request's address, with the headers
    // "Content-Type: file" and "Content-Length: <bytes>", the bytes unchanged.
    void performUploadConnection(QNetworkRequest request, const QByteArray& data);

    // Whether a kFailLoading notification says the service's certificate was refused.
    static bool certificateRefused(const platform::Notification& failure);

    // The bytes received so far; null outside a running transfer.
    std::optional<QByteArray> receivedData() const { return receivedData_; }
    // The payload being built for kFinishLoading; null outside a running transfer.
    std::optional<QVariantMap> userInfo() const { return userInfo_; }

    // The shared access manager, made on first use as a child of the QCoreApplication (which
    // must exist). setNetworkAccessManager() replaces it (tests); nullptr returns to the
    // built-in one. The caller keeps ownership of what it sets.
    static QNetworkAccessManager& networkAccessManager();
    static void setNetworkAccessManager(QNetworkAccessManager* manager);

    // The deadline of a whole transfer: one that has not received its complete answer this
    // long after it started is aborted and fails, however steadily bytes arrive. Default 60
    // seconds; applies to transfers started afterwards whose request sets no time-out of its
    // own (QNetworkRequest::transferTimeout, then taken as the deadline too).
    static std::chrono::milliseconds transferTimeout();
    static void setTransferTimeout(std::chrono::milliseconds timeout);

protected:
    // Adds what a subclass carries to the finish payload.
    virtual void addToFinishPayload(QVariantMap& userInfo) const;
    // Drops what a subclass keeps for the transfer; called once the transfer has ended.
    virtual void dropTransferState();

private:
    bool canStart(const QNetworkRequest& request) const;
    void refuseToStart();
    void start(QNetworkReply* reply);
    void onReadyRead();
    void onFinished();
    void onReplyDestroyed();
    // Cuts the transfer off: it ends without an answer, and the log says why.
    void abandon(const char* reason);
    void end(bool answered);

    QPointer<QNetworkAccessManager> manager_;
    QPointer<QNetworkReply> reply_;
    QTimer deadline_;
    bool used_ = false;
    bool certificateRefused_ = false;  // the service's certificate had errors
    std::optional<QByteArray> receivedData_;
    std::optional<QVariantMap> userInfo_;
};
