// vidi-server: the backup service the vidi app talks to. See ServerOptions for the command
// line and the README for the protocol and the errtype list.

#include <QCoreApplication>

#include <cstdio>

#include <malloc.h>

#include "platform/base/Log.h"
#include "server/BackupService.h"
#include "server/BackupStore.h"
#include "server/CommitQueue.h"
#include "server/DatabaseLocation.h"
#include "server/ServerOptions.h"
#include "server/TlsContext.h"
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
    // Request buffers of a few hundred KiB and more come from their own mappings, so their
    // memory goes back to the system when a connection ends. Left to itself, malloc raises
    // this threshold after the first such buffer and keeps the later ones on its heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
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
    // The certificate and key are checked before the database is touched.
    std::unique_ptr<TlsContext> tls;
    if (!options.tlsCertificate.isEmpty()) {
        tls = TlsContext::load(options.tlsCertificate, options.tlsKey, &message);
        if (!tls) return printTo(stderr, QStringLiteral("vidi-server: TLS: %1\n").arg(message), 1);
        const QString warning = tls->validityWarning();
        if (!warning.isEmpty()) platform::log("vidi-server: " + warning.toStdString());
    }
    CommitQueue queue;
    bool refused = false;
    if (!queue.start(*location, {options.sqliteFullSync}, options.service.databaseConnections,
                     std::chrono::microseconds(options.service.groupWaitUs), &message, &refused)) {
        // A damaged or foreign database is left alone and has its own status, so that a
        // supervisor does not simply start the server on it again.
        return printTo(stderr,
                       QStringLiteral("vidi-server: %1 the database %2: %3\n")
                           .arg(refused ? QStringLiteral("refusing") : QStringLiteral("cannot use"),
                                location->description(), message),
                       refused ? 3 : 1);
    }
    const BackupService service(options.service);
    VidiServer server(service, queue, tls.get());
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
    platform::log(QStringLiteral("vidi-server: listening on %1://%2:%3 with %4 "
                                 "(%5 workers, %6 writing, at most %7 connections)")
                      .arg(tls ? QStringLiteral("https") : QStringLiteral("http"),
                           hostForUrl(options.address))
                      .arg(port)
                      .arg(location->description())
                      .arg(options.service.workers)
                      .arg(queue.writers())
                      .arg(server.maxConnections())
                      .toStdString());
    if (options.service.stallUploads) {
        platform::log(
            "vidi-server: VIDI_SERVER_TEST_STALL_ADDSMS is set: uploads are stored "
            "but never answered (a testing aid)");
    }
    return app.exec();
}
