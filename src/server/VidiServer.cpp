#include "server/VidiServer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <string>

#include "platform/Log.h"
#include "server/ConnectionGuard.h"
#include "server/GuardedTcpServer.h"

namespace {

ServiceRequest::Method methodOf(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return ServiceRequest::Method::Get;
        case QHttpServerRequest::Method::Post:
            return ServiceRequest::Method::Post;
        default:
            return ServiceRequest::Method::Other;
    }
}

const char* methodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        default:
            return "OTHER";
    }
}

// About the size of the request line and headers as they arrived.
qint64 headSize(const QHttpServerRequest& request) {
    qint64 size = request.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority).size() + 20;
    for (const auto& [name, value] : request.headers()) size += name.size() + value.size() + 4;
    return size;
}

QByteArray jsonOf(const ServiceAnswer& answer) {
    return QByteArray::fromStdString(
        answer.body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// One line per request. Only texts the service has checked go in: the method's name, a
// known action and the tag of a well-formed sn (the sn itself is a device's only key).
void logRequest(const char* method, const ServiceAnswer& answer, qint64 elapsedNs) {
    std::string line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    line += ' ';
    line += method;
    line += ' ';
    line += answer.action.isEmpty() ? "-" : answer.action.toStdString();
    line += " sn=";
    line += answer.sn.isEmpty() ? "-" : VidiServer::deviceTag(answer.sn).toStdString();
    line += ' ';
    if (answer.withheld) {
        line += "withheld ok";
    } else {
        line += std::to_string(answer.httpStatus);
        line += answer.error ? " err " + std::to_string(int(*answer.error)) : " ok";
    }
    line += ' ';
    line += QString::number(double(elapsedNs) / 1e6, 'f', 2).toStdString();
    line += " ms";
    if (!answer.detail.isEmpty()) {
        // The database's own words, on the same line.
        line += " (" + answer.detail.simplified().toStdString() + ')';
    }
    platform::log(line);
}

}  // namespace

QString VidiServer::deviceTag(const QString& sn) {
    return u'#' +
           QString::fromLatin1(
               QCryptographicHash::hash(sn.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

VidiServer::VidiServer(BackupService& service, QObject* parent)
    : QAbstractHttpServer(parent), service_(service) {}

void VidiServer::setTls(const QSslConfiguration& configuration) {
    tls_ = configuration;
}

quint16 VidiServer::start(const QHostAddress& address, quint16 port, QString* error) {
    if (tls_) return startTls(address, port, error);
    const ServiceSettings& limits = service_.settings();
    auto* tcpServer = new GuardedTcpServer(
        limits.maxBodyBytes, limits.maxHeadBytes,
        [this](const QByteArray& head) { return refuseOversized(head); }, this);
    if (!tcpServer->listen(address, port)) {
        *error = tcpServer->errorString();
        delete tcpServer;
        return 0;
    }
    bind(tcpServer);
    return tcpServer->serverPort();
}

quint16 VidiServer::startTls(const QHostAddress& address, quint16 port, QString* error) {
    const ServiceSettings& limits = service_.settings();
    auto* sslServer = new QSslServer(this);
    sslServer->setSslConfiguration(*tls_);
    sslServer->setHandshakeTimeout(kHandshakeTimeoutMs);
    const ConnectionGuard::Refusal refusal = [this](const QByteArray& head) {
        return refuseOversized(head);
    };
    // The same limits as plain HTTP, on the decrypted bytes, from the first of them.
    connect(sslServer, &QSslServer::startedEncryptionHandshake, this,
            [limits, refusal](QSslSocket* socket) {
                socket->setReadBufferSize(limits.maxHeadBytes + limits.maxBodyBytes + 4096);
                new ConnectionGuard(socket, limits.maxBodyBytes, limits.maxHeadBytes, refusal);
            });
    if (!sslServer->listen(address, port)) {
        *error = sslServer->errorString();
        delete sslServer;
        return 0;
    }
    bind(sslServer);
    return sslServer->serverPort();
}

bool VidiServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    QElapsedTimer timer;
    timer.start();
    const ServiceRequest serviceRequest{methodOf(request.method()), request.url().path(),
                                        request.query(), request.body(), headSize(request)};
    const ServiceAnswer answer = service_.handle(serviceRequest);
    if (!answer.withheld) {
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.write(jsonOf(answer), {{"Content-Type", "application/json"}},
                        QHttpServerResponder::StatusCode(answer.httpStatus));
    }
    logRequest(methodName(request.method()), answer, timer.nsecsElapsed());
    return true;
}

void VidiServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    // handleRequest takes every request; this is here because the base class requires it.
    makeResponder(request, socket)
        .write(QByteArray(R"({"result":"err","errtype":1})"),
               {{"Content-Type", "application/json"}}, QHttpServerResponder::StatusCode::NotFound);
}

QByteArray VidiServer::refuseOversized(const QByteArray& head) {
    QElapsedTimer timer;
    timer.start();
    // "METHOD TARGET HTTP/1.1": the target gives the action and sn for the log.
    const qsizetype lineEnd = head.indexOf('\r');
    const QList<QByteArray> requestLine = (lineEnd < 0 ? head : head.left(lineEnd)).split(' ');
    const QByteArray method = requestLine.value(0);
    const QUrl target = QUrl::fromEncoded(requestLine.value(1));
    ServiceRequest request;
    request.method = method == "POST"  ? ServiceRequest::Method::Post
                     : method == "GET" ? ServiceRequest::Method::Get
                                       : ServiceRequest::Method::Other;
    request.path = target.path();
    request.query = QUrlQuery(target);
    const ServiceAnswer answer = service_.refuseTooLarge(request);
    const QByteArray body = jsonOf(answer);
    logRequest(method == "POST"  ? "POST"
               : method == "GET" ? "GET"
                                 : "OTHER",
               answer, timer.nsecsElapsed());
    return "HTTP/1.1 413 Payload Too Large\r\n"
           "Content-Type: application/json\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) +
           "\r\n"
           "Connection: close\r\n\r\n" +
           body;
}
