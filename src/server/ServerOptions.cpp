#include "server/ServerOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "server/DatabaseLocation.h"

namespace {

const char kDescription[] =
    "The vidi backup service: answers the vidi app's activation, deal uploads and state\n"
    "changes at /fvandel.php, keeping them in SQLite (the default) or PostgreSQL.\n"
    "Each setting can also come from its environment variable; a flag wins over it.";

const char kMoreHelp[] =
    "\nEnvironment: VIDI_SERVER_LISTEN, VIDI_SERVER_PORT, VIDI_SERVER_DB,\n"
    "VIDI_SERVER_LATEST_VERSION, VIDI_SERVER_UPDATE_URL, VIDI_SERVER_MUST_UPDATE (1 or 0),\n"
    "VIDI_SERVER_UPDATE_INFO, VIDI_SERVER_SQLITE_SYNC.\n"
    "\n"
    "Database locations:\n"
    "  PATH                                    an SQLite file (made when missing)\n"
    "  postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME[?host=SOCKET_DIR&sslmode=MODE]\n"
    "\n"
    "Point the app or vidi-cli at the server with --service http://ADDRESS:PORT.\n"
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
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
                                     QStringLiteral("Serve HTTPS with the PEM certificate chain "
                                                    "in FILE (with --tls-key)."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
                                    QStringLiteral("The PEM private key of --tls-cert (RSA or "
                                                   "EC, not encrypted)."),
                                    QStringLiteral("FILE"));
    parser.addOptions(
        {help, version, listen, port, db, latest, url, must, info, sync, tlsCert, tlsKey});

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
    result.tlsCertificate = setting(parser, tlsCert, "VIDI_SERVER_TLS_CERT", QString());
    result.tlsKey = setting(parser, tlsKey, "VIDI_SERVER_TLS_KEY", QString());
    if (result.tlsCertificate.isEmpty() != result.tlsKey.isEmpty()) {
        return fail(message, QStringLiteral("--tls-cert and --tls-key go together"));
    }

    ServiceSettings& service = result.service;
    service.latestVersion =
        setting(parser, latest, "VIDI_SERVER_LATEST_VERSION", service.latestVersion);
    service.updateUrl = setting(parser, url, "VIDI_SERVER_UPDATE_URL", QString());
    service.mustUpdate =
        parser.isSet(must) || qEnvironmentVariable("VIDI_SERVER_MUST_UPDATE") == u"1";
    service.updateInfo = setting(parser, info, "VIDI_SERVER_UPDATE_INFO", QString());
    service.stallUploads = qEnvironmentVariable("VIDI_SERVER_TEST_STALL_ADDSMS") == u"1";

    *options = result;
    return Outcome::Run;
}
