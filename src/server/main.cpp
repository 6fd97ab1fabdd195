// vidi-server: the backup service the vidi app talks to. See ServerOptions for the command
// line and the README for the protocol and the errtype list.

#include <QCoreApplication>

#include <cstdio>

#include "platform/Log.h"
#include "server/BackupService.h"
#include "server/BackupStore.h"
#include "server/DatabaseLocation.h"
#include "server/ServerOptions.h"
#include "server/TlsFiles.h"
#include "server/VidiServer.h"

namespace {

int printTo(FILE* stream, const QString& text, int status) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    return status;
}

QString hostForUrl(const QHostAddress& address) {
    const QString text = address.toString();
    return address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + text + u']' : text;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vidi-server"));

    ServerOptions options;
    QString message;
    switch (ServerOptions::parse(QCoreApplication::arguments(), &options, &message)) {
        case ServerOptions::Outcome::Help:
        case ServerOptions::Outcome::Version:
            return printTo(stdout, message, 0);
        case ServerOptions::Outcome::Error:
            return printTo(stderr, QStringLiteral("vidi-server: %1 (see --help)\n").arg(message),
                           2);
        case ServerOptions::Outcome::Run:
            break;
    }

    const std::optional<DatabaseLocation> location =
        DatabaseLocation::parse(options.database, &message);
    if (!location) {
        return printTo(stderr, QStringLiteral("vidi-server: --db: %1\n").arg(message), 2);
    }
    BackupStore store;
    if (!store.open(*location, {options.sqliteFullSync}, &message)) {
        return printTo(stderr,
                       QStringLiteral("vidi-server: cannot use the database %1: %2\n")
                           .arg(location->description(), message),
                       1);
    }
    BackupService service(store, options.service);
    VidiServer server(service);
    if (!options.tlsCertificate.isEmpty()) {
        const std::optional<QSslConfiguration> tls =
            loadTlsFiles(options.tlsCertificate, options.tlsKey, &message);
        if (!tls) return printTo(stderr, QStringLiteral("vidi-server: TLS: %1\n").arg(message), 2);
        server.setTls(*tls);
    }
    const quint16 port = server.start(options.address, options.port, &message);
    if (port == 0) {
        return printTo(stderr,
                       QStringLiteral("vidi-server: cannot listen on %1:%2: %3\n")
                           .arg(options.address.toString())
                           .arg(options.port)
                           .arg(message),
                       1);
    }
    // Tests and scripts read the port from this line.
    platform::log(QStringLiteral("vidi-server: listening on %1://%2:%3 with %4")
                      .arg(options.tlsCertificate.isEmpty() ? QStringLiteral("http")
                                                            : QStringLiteral("https"))
                      .arg(hostForUrl(options.address))
                      .arg(port)
                      .arg(location->description())
                      .toStdString());
    if (options.service.stallUploads) {
        platform::log(
            "vidi-server: VIDI_SERVER_TEST_STALL_ADDSMS is set: uploads are stored "
            "but never answered (a testing aid)");
    }
    return app.exec();
}
