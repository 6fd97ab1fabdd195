#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

#include "server/ServiceSettings.h"

// vidi-server's command line. Each setting has a flag and an environment variable; the flag
// wins over the variable, which wins over the built-in default:
//   --listen ADDRESS      VIDI_SERVER_LISTEN           127.0.0.1
//   --port PORT           VIDI_SERVER_PORT             8080 (0: any free port)
//   --db LOCATION         VIDI_SERVER_DB               DatabaseLocation::defaultSqlitePath()
//   --latest-version TEXT VIDI_SERVER_LATEST_VERSION   iphone-1.0.2
//   --update-url URL      VIDI_SERVER_UPDATE_URL       (empty)
//   --must-update         VIDI_SERVER_MUST_UPDATE=1    off
//   --update-info TEXT    VIDI_SERVER_UPDATE_INFO      (empty)
//   --sqlite-sync MODE    VIDI_SERVER_SQLITE_SYNC      normal (or full)
//   --workers N           VIDI_SERVER_WORKERS          the cores, 2 to 16
//   --db-connections N    VIDI_SERVER_DB_CONNECTIONS   2 a core, 4..16 (PostgreSQL; SQLite 1)
//   --group-wait MS       VIDI_SERVER_GROUP_WAIT_MS    0
//   --head-timeout S      VIDI_SERVER_HEAD_TIMEOUT     10
//   --body-timeout S      VIDI_SERVER_BODY_TIMEOUT     60
//   --max-connections N   VIDI_SERVER_MAX_CONNECTIONS  1000
//   --tls-cert FILE       VIDI_SERVER_TLS_CERT         (none: plain HTTP)
//   --tls-key FILE        VIDI_SERVER_TLS_KEY          (none; both or neither)
// and VIDI_SERVER_TEST_STALL_ADDSMS=1, a testing aid (ServiceSettings::stallUploads).
struct ServerOptions {
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8080;
    QString database;  // as given; DatabaseLocation::parse reads it
    bool sqliteFullSync = false;
    // Both set: serve HTTPS with this certificate chain and key (PEM files); both empty:
    // plain HTTP.
    QString tlsCertificate;
    QString tlsKey;
    ServiceSettings service;

    enum class Outcome { Run, Help, Version, Error };

    // Reads arguments (the program name first) and the environment. Run: *options is set.
    // Help and Version: *message holds the text for standard output. Error: *message says
    // what is wrong (for standard error).
    static Outcome parse(const QStringList& arguments, ServerOptions* options, QString* message);
};
