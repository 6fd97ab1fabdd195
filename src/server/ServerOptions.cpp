#include "server/ServerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QThread>

#include <algorithm>
#include <cmath>

#include "server/DatabaseLocation.h"

namespace {

const char kDescription[] =
    "The vidi backup service: answers the vidi app's activation, deal uploads and state\n"
    "changes at /fvandel.php, keeping them in SQLite (the default) or PostgreSQL.\n"
    "Each setting can also come from its environment variable; a flag wins over it.";

const char kMoreHelp[] =
    "\nEnvironment: VIDI_SERVER_LISTEN, VIDI_SERVER_PORT, VIDI_SERVER_DB,\n"
    "VIDI_SERVER_LATEST_VERSION, VIDI_SERVER_UPDATE_URL, VIDI_SERVER_MUST_UPDATE (1 or 0),\n"
    "VIDI_SERVER_UPDATE_INFO, VIDI_SERVER_SQLITE_SYNC, VIDI_SERVER_WORKERS,\n"
    "VIDI_SERVER_DB_CONNECTIONS, "
    "VIDI_SERVER_GROUP_WAIT_MS, VIDI_SERVER_HEAD_TIMEOUT, VIDI_SERVER_BODY_TIMEOUT,\n"
    "VIDI_SERVER_MAX_CONNECTIONS, VIDI_SERVER_TLS_CERT, VIDI_SERVER_TLS_KEY.\n"
    "\n"
    "Database locations:\n"
    "  PATH                                    an SQLite file (made when missing)\n"
    "  postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME[?host=SOCKET_DIR&sslmode=MODE]\n"
    "\n"
    "Exit status: 2 for a usage error, 1 when the database cannot be reached, the port\n"
    "cannot be taken or the TLS certificate and key cannot be used, 3 when the database\n"
    "is refused (damaged, holding other tables, or written by a newer vidi-server) and left\n"
    "untouched.\n"
    "\n"
    "Point the app or vidi-cli at the server with --service http://ADDRESS:PORT, or\n"
    "https://NAME:PORT when it serves HTTPS (--tls-cert and --tls-key).\n"
    "Each request writes one line to standard error. See the README for the errtype list.\n";

// The flag's value when given, else the environment variable's when set, else fallback.
QString setting(const QCommandLineParser& parser, const QCommandLineOption& option,
                const char* variable, const QString& fallback) {
    if (parser.isSet(option)) return parser.value(option);
    if (qEnvironmentVariableIsSet(variable)) return qEnvironmentVariable(variable);
    return fallback;
}

ServerOptions::Outcome fail(QString* message, const QString& text) {
    *message = text;
    return ServerOptions::Outcome::Error;
}

// A number from low to high; null when the text is not one.
std::optional<double> number(const QString& text, double low, double high) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high) return std::nullopt;
    return value;
}

// A whole number from low to high; null when the text is not one.
std::optional<int> wholeNumber(const QString& text, int low, int high) {
    const std::optional<double> value = number(text, low, high);
    if (!value || *value != std::floor(*value)) return std::nullopt;
    return int(*value);
}

// Two threads on a small machine, one per core on a big one, up to 16.
int defaultWorkers() {
    return std::clamp(QThread::idealThreadCount(), 2, 16);
}

// Two writing connections a core: enough for PostgreSQL to group the commits of many
// requests, few enough that its backends do not crowd a small machine (on 2 cores, 8
// connections gave a fifth less than 4).
int defaultDatabaseConnections() {
    return std::clamp(2 * QThread::idealThreadCount(), 4, 16);
}

}  // namespace

ServerOptions::Outcome ServerOptions::parse(const QStringList& arguments, ServerOptions* options,
                                            QString* message) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("ADDRESS"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (default 8080; 0: any free "
                                                 "port, printed at start)."),
                                  QStringLiteral("PORT"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("Database: an SQLite file or a postgresql:// "
                                               "address (default %1).")
                                    .arg(DatabaseLocation::defaultSqlitePath()),
                                QStringLiteral("LOCATION"));
    const QCommandLineOption latest(QStringLiteral("latest-version"),
                                    QStringLiteral("\"latestver\" of the activation answer "
                                                   "(default iphone-1.0.2)."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption url(QStringLiteral("update-url"),
                                 QStringLiteral("\"updateurl\" of the activation answer."),
                                 QStringLiteral("URL"));
    const QCommandLineOption must(QStringLiteral("must-update"),
                                  QStringLiteral("Make the update mandatory (\"mustupdate\" "
                                                 "\"1\"; otherwise \"0\")."));
    const QCommandLineOption info(QStringLiteral("update-info"),
                                  QStringLiteral("\"updateinfo\" of the activation answer: the "
                                                 "update alert's message."),
                                  QStringLiteral("TEXT"));
    const QCommandLineOption sync(QStringLiteral("sqlite-sync"),
                                  QStringLiteral("normal (default): sync SQLite's log at "
                                                 "checkpoints; full: at every commit."),
                                  QStringLiteral("MODE"));
    const QCommandLineOption workers(
        QStringLiteral("workers"),
        QStringLiteral("Threads that read and answer requests (default %1 here: the cores, "
                       "2 to 16).")
            .arg(defaultWorkers()),
        QStringLiteral("N"));
    const QCommandLineOption connections(
        QStringLiteral("db-connections"),
        QStringLiteral("PostgreSQL connections that write, each committing its own groups "
                       "(default %1 here: two a core, 4 to 16; SQLite always writes through "
                       "one).")
            .arg(defaultDatabaseConnections()),
        QStringLiteral("N"));
    const QCommandLineOption groupWait(
        QStringLiteral("group-wait"),
        QStringLiteral("Longest wait, in milliseconds, for more writes to join a commit "
                       "(default 0: commit what is waiting)."),
        QStringLiteral("MS"));
    const QCommandLineOption headTimeout(
        QStringLiteral("head-timeout"),
        QStringLiteral("Seconds for a request's line and headers to arrive (default 10)."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption bodyTimeout(
        QStringLiteral("body-timeout"),
        QStringLiteral("Seconds for a request's body to arrive after its head, and for the "
                       "client to take the answer (default 60)."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption maxConnections(
        QStringLiteral("max-connections"),
        QStringLiteral("Open connections at most (default 1000, lowered to fit the "
                       "descriptor limit)."),
        QStringLiteral("N"));
    const QCommandLineOption tlsCert(
        QStringLiteral("tls-cert"),
        QStringLiteral("Serve HTTPS with this certificate (PEM: the server's certificate, then "
                       "any intermediate ones); needs --tls-key."),
        QStringLiteral("FILE"));
    const QCommandLineOption tlsKey(
        QStringLiteral("tls-key"),
        QStringLiteral("The certificate's private key (PEM, without a passphrase)."),
        QStringLiteral("FILE"));
    parser.addOptions({help, version, listen, port, db, latest, url, must, info, sync, workers,
                       connections, groupWait, headTimeout, bodyTimeout, maxConnections, tlsCert,
                       tlsKey});

    if (!parser.parse(arguments)) return fail(message, parser.errorText());
    if (parser.isSet(help)) {
        *message = parser.helpText() + QString::fromLatin1(kMoreHelp);
        return Outcome::Help;
    }
    if (parser.isSet(version)) {
        *message = QStringLiteral("vidi-server %1\n").arg(QStringLiteral(VIDI_VERSION));
        return Outcome::Version;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return fail(message,
                    QStringLiteral("unexpected argument: ") + parser.positionalArguments().first());
    }

    ServerOptions result;
    const QString address =
        setting(parser, listen, "VIDI_SERVER_LISTEN", QStringLiteral("127.0.0.1"));
    if (!result.address.setAddress(address)) {
        return fail(message, QStringLiteral("--listen: not an IP address: ") + address);
    }
    const QString portText = setting(parser, port, "VIDI_SERVER_PORT", QStringLiteral("8080"));
    bool ok = false;
    const uint portNumber = portText.toUInt(&ok);
    if (!ok || portNumber > 65535) {
        return fail(message, QStringLiteral("--port: not a port number: ") + portText);
    }
    result.port = quint16(portNumber);
    result.database = setting(parser, db, "VIDI_SERVER_DB", DatabaseLocation::defaultSqlitePath());

    const QString syncMode =
        setting(parser, sync, "VIDI_SERVER_SQLITE_SYNC", QStringLiteral("normal")).toLower();
    if (syncMode != u"normal" && syncMode != u"full") {
        return fail(message, QStringLiteral("--sqlite-sync: normal or full, not ") + syncMode);
    }
    result.sqliteFullSync = syncMode == u"full";

    ServiceSettings& service = result.service;
    service.latestVersion =
        setting(parser, latest, "VIDI_SERVER_LATEST_VERSION", service.latestVersion);
    service.updateUrl = setting(parser, url, "VIDI_SERVER_UPDATE_URL", QString());
    service.mustUpdate =
        parser.isSet(must) || qEnvironmentVariable("VIDI_SERVER_MUST_UPDATE") == u"1";
    service.updateInfo = setting(parser, info, "VIDI_SERVER_UPDATE_INFO", QString());
    service.stallUploads = qEnvironmentVariable("VIDI_SERVER_TEST_STALL_ADDSMS") == u"1";

    const QString workersText =
        setting(parser, workers, "VIDI_SERVER_WORKERS", QString::number(defaultWorkers()));
    const std::optional<int> workerCount = wholeNumber(workersText, 1, 256);
    if (!workerCount) {
        return fail(message,
                    QStringLiteral("--workers: a whole number from 1 to 256, not ") + workersText);
    }
    service.workers = *workerCount;
    const QString connectionText =
        setting(parser, connections, "VIDI_SERVER_DB_CONNECTIONS",
                QString::number(defaultDatabaseConnections()));
    const std::optional<int> connectionCount = wholeNumber(connectionText, 1, 256);
    if (!connectionCount) {
        return fail(message,
                    QStringLiteral("--db-connections: a whole number from 1 to 256, not ") +
                        connectionText);
    }
    service.databaseConnections = *connectionCount;
    const QString waitText =
        setting(parser, groupWait, "VIDI_SERVER_GROUP_WAIT_MS", QStringLiteral("0"));
    const std::optional<double> wait = number(waitText, 0, 1000);
    if (!wait) {
        return fail(message,
                    QStringLiteral("--group-wait: milliseconds from 0 to 1000, not ") + waitText);
    }
    service.groupWaitUs = qint64(std::llround(*wait * 1000));
    const QString headText =
        setting(parser, headTimeout, "VIDI_SERVER_HEAD_TIMEOUT", QStringLiteral("10"));
    const QString bodyText =
        setting(parser, bodyTimeout, "VIDI_SERVER_BODY_TIMEOUT", QStringLiteral("60"));
    const std::optional<double> head = number(headText, 0.01, 3600);
    const std::optional<double> body = number(bodyText, 0.01, 3600);
    if (!head) {
        return fail(message,
                    QStringLiteral("--head-timeout: seconds from 0.01 to 3600, not ") + headText);
    }
    if (!body) {
        return fail(message,
                    QStringLiteral("--body-timeout: seconds from 0.01 to 3600, not ") + bodyText);
    }
    service.headTimeoutMs = qint64(std::llround(*head * 1000));
    service.bodyTimeoutMs = qint64(std::llround(*body * 1000));
    const QString connectionsText =
        setting(parser, maxConnections, "VIDI_SERVER_MAX_CONNECTIONS", QStringLiteral("1000"));
    const std::optional<int> openConnections = wholeNumber(connectionsText, 1, 1 << 20);
    if (!openConnections) {
        return fail(message, QStringLiteral("--max-connections: a whole number from 1, not ") +
                                 connectionsText);
    }
    service.maxConnections = *openConnections;

    result.tlsCertificate = setting(parser, tlsCert, "VIDI_SERVER_TLS_CERT", QString());
    result.tlsKey = setting(parser, tlsKey, "VIDI_SERVER_TLS_KEY", QString());
    if (result.tlsCertificate.isEmpty() != result.tlsKey.isEmpty()) {
        return fail(message, QStringLiteral("--tls-cert and --tls-key go together: give both "
                                            "for HTTPS, or neither"));
    }

    *options = result;
    return Outcome::Run;
}
