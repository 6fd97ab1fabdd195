#include "service/ConnectionHandler.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>

#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/base/Log.h"

namespace {

QPointer<QNetworkAccessManager>& chosenManager() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QPointer<QNetworkAccessManager>& builtInManager() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// Ends the built-in manager and its transfer thread while the QCoreApplication is still
// whole: as the application's child it would end after the application's statics are gone,
// and its thread's closing of TLS connections would then warn on standard error.
void deleteBuiltInManager() {
    delete builtInManager();
}

std::chrono::milliseconds& timeoutSetting() {
    static std::chrono::milliseconds timeout{60000};
    return timeout;
}

// The server answered when the reply carries an HTTP status and the connection was not cut
// before the answer was complete. QNetworkReply reports 4xx and 5xx statuses as content,
// protocol or server errors; those answers still count as completed transfers. Errors of the
// connection itself (refused, reset, timed out, proxy) and a malformed answer do not.
bool serverAnswered(const QNetworkReply& reply) {
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    const int error = reply.error();
    const bool connectionError =
        error > QNetworkReply::NoError && error <= QNetworkReply::UnknownProxyError;
    return !connectionError && error != QNetworkReply::ProtocolFailure;
}

// The whole transfer's deadline: the request's own time-out, else the setting.
std::chrono::milliseconds deadlineOf(const QNetworkRequest& request) {
    const int own = request.transferTimeout();
    return own > 0 ? std::chrono::milliseconds(own) : timeoutSetting();
}

}  // namespace

ConnectionHandler::ConnectionHandler(QNetworkAccessManager* manager) : manager_(manager) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { abandon("ERROR: no complete answer before the deadline; transfer aborted"); });
}

ConnectionHandler::~ConnectionHandler() {
    platform::NotificationCenter::defaultCenter().removeObserversOfObject(this);
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void ConnectionHandler::performConnection(const QNetworkRequest& request) {
    if (!canStart(request)) {
        refuseToStart();
        return;
    }
    receivedData_ = QByteArray();
    userInfo_ = QVariantMap{{kInstance, QVariant::fromValue(static_cast<QObject*>(this))},
                            {kRequest, QVariant::fromValue(request)}};
    QNetworkAccessManager& manager = manager_ ? *manager_ : networkAccessManager();
    deadline_.setInterval(deadlineOf(request));
    start(manager.get(request));
}

void ConnectionHandler::performUploadConnection(QNetworkRequest request, const QByteArray& data) {
    if (!canStart(request)) {
        refuseToStart();
        return;
    }
    receivedData_ = QByteArray();
    userInfo_ = QVariantMap();
    request.setRawHeader("Content-Type", "file");
    // Set rather than appended: a second value would make the header invalid.
    request.setRawHeader("Content-Length", QByteArray::number(data.size()));
    QNetworkAccessManager& manager = manager_ ? *manager_ : networkAccessManager();
    deadline_.setInterval(deadlineOf(request));
    start(manager.post(request, data));
}

QNetworkAccessManager& ConnectionHandler::networkAccessManager() {
    if (chosenManager()) return *chosenManager();
    if (!builtInManager()) {
        builtInManager() = new QNetworkAccessManager(QCoreApplication::instance());
        qAddPostRoutine(deleteBuiltInManager);
    }
    return *builtInManager();
}

void ConnectionHandler::setNetworkAccessManager(QNetworkAccessManager* manager) {
    chosenManager() = manager;
}

std::chrono::milliseconds ConnectionHandler::transferTimeout() {
    return timeoutSetting();
}

void ConnectionHandler::setTransferTimeout(std::chrono::milliseconds timeout) {
    timeoutSetting() = timeout;
}

void ConnectionHandler::addToFinishPayload(QVariantMap&) const {}

bool ConnectionHandler::certificateRefused(const platform::Notification& failure) {
    return failure.userInfo.value(kCertificateRefused).toBool();
}

void ConnectionHandler::dropTransferState() {}

bool ConnectionHandler::canStart(const QNetworkRequest& request) const {
    const QUrl url = request.url();
    const QString scheme = url.scheme();
    return !used_ && url.isValid() && !url.host().isEmpty() &&
           (scheme == u"http" || scheme == u"https");
}

void ConnectionHandler::refuseToStart() {
    platform::log("ERROR: FAILD TO CREATE NSURLConnection!!!");
    // A running or spent handler stays as it is; a fresh one was handed over by its caller
    // and would otherwise never go away.
    if (used_) return;
    used_ = true;
    deleteLater();
}

void ConnectionHandler::start(QNetworkReply* reply) {
    used_ = true;
    reply_ = reply;
    deadline_.start();
    connect(reply, &QNetworkReply::readyRead, this, &ConnectionHandler::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &ConnectionHandler::onFinished);
    connect(reply, &QObject::destroyed, this, &ConnectionHandler::onReplyDestroyed);
    // Certificate errors not ignored fail the handshake, and so the transfer.
    connect(reply, &QNetworkReply::sslErrors, this,
            [this](const QList<QSslError>& errors) { certificateRefused_ = !errors.isEmpty(); });
}

void ConnectionHandler::onReadyRead() {
    if (!reply_ || !receivedData_) return;
    receivedData_->append(reply_->read(kMaxAnswerBytes + 1 - receivedData_->size()));
    if (receivedData_->size() > kMaxAnswerBytes) {
        abandon("ERROR: the answer is larger than the limit; transfer aborted");
    }
}

void ConnectionHandler::onFinished() {
    QNetworkReply* const reply = reply_;
    if (!reply) return;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    deadline_.stop();
    bool answered = serverAnswered(*reply);
    if (answered) {
        receivedData_->append(reply->read(kMaxAnswerBytes + 1 - receivedData_->size()));
        if (receivedData_->size() > kMaxAnswerBytes) {
            platform::log("ERROR: the answer is larger than the limit; transfer aborted");
            answered = false;
        } else {
            userInfo_->insert(kStatusCode,
                              reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        }
    }
    end(answered);
}

void ConnectionHandler::abandon(const char* reason) {
    QNetworkReply* const reply = reply_;
    if (!reply) return;
    reply_ = nullptr;
    deadline_.stop();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    platform::log(reason);
    end(false);
}

void ConnectionHandler::onReplyDestroyed() {
    // The access manager went away with the transfer still running (shutdown, a test's own
    // manager): the transfer ended without an answer.
    deadline_.stop();
    reply_ = nullptr;
    end(false);
}

void ConnectionHandler::end(bool answered) {
    platform::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    const QPointer<ConnectionHandler> self(this);
    auto& center = platform::NotificationCenter::defaultCenter();
    if (answered) {
        userInfo_->insert(kReceivedData, *receivedData_);
        addToFinishPayload(*userInfo_);
        const QVariantMap payload = *userInfo_;
        center.postNotification(kFinishLoading, this, payload);
    } else if (certificateRefused_) {
        center.postNotification(kFailLoading, this, {{kCertificateRefused, true}});
    } else {
        center.postNotification(kFailLoading, this);
    }
    if (!self) return;  // an observer deleted the handler after all
    receivedData_.reset();
    userInfo_.reset();
    dropTransferState();
    deleteLater();
}
