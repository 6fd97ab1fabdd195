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
//   --tls-cert FILE       VIDI_SERVER_TLS_CERT         (none: plain HTTP); with --tls-key
//   --tls-key FILE        VIDI_SERVER_TLS_KEY          (none)
// and VIDI_SERVER_TEST_STALL_ADDSMS=1, a testing aid (ServiceSettings::stallUploads).
struct ServerOptions {
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = 8080;
    QString database;  // as given; DatabaseLocation::parse reads it
    bool sqliteFullSync = false;
    QString tlsCertificate;  // PEM certificate chain; empty: plain HTTP
    QString tlsKey;          // PEM private key; given exactly when tlsCertificate is
    ServiceSettings service;

    enum class Outcome { Run, Help, Version, Error };

    // Reads arguments (the program name first) and the environment. Run: *options is set.
    // Help and Version: *message holds the text for standard output. Error: *message says
    // what is wrong (for standard error).
    static Outcome parse(const QStringList& arguments, ServerOptions* options, QString* message);
};
