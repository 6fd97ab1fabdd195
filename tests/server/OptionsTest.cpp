// The command line and environment of vidi-server: the settings of its workers, commits,
// time-outs and connections.

#include <gtest/gtest.h>

#include <QStringList>

#include "server/ServerOptions.h"

namespace {

TEST(ServerOptionsTest, ReadsTheConcurrencyAndTimeLimitSettings) {
    struct Case {
        QStringList arguments;
        const char* environment;  // "NAME=value" or empty
        bool valid;
        int workers;
        // Invalid cases give only arguments, environment and valid; the remaining fields are zero
        // and never read.
        qint64 groupWaitUs, headMs, bodyMs;
        int maxConnections;
    };
    const Case cases[] = {
        {{"--workers", "4", "--group-wait", "0.5"}, "", true, 4, 500, 10000, 60000, 1000},
        {{"--head-timeout", "0.25", "--body-timeout", "120", "--max-connections", "50"},
         "",
         true,
         -1,
         0,
         250,
         120000,
         50},
        {{}, "VIDI_SERVER_WORKERS=3", true, 3, 0, 10000, 60000, 1000},
        {{"--workers", "5"}, "VIDI_SERVER_WORKERS=3", true, 5, 0, 10000, 60000, 1000},
        {{}, "VIDI_SERVER_GROUP_WAIT_MS=2", true, -1, 2000, 10000, 60000, 1000},
        {{"--db-connections", "0"}, "", false},
        {{}, "VIDI_SERVER_DB_CONNECTIONS=many", false},
        {{"--workers", "0"}, "", false},
        {{"--workers", "2.5"}, "", false},
        {{"--group-wait", "-1"}, "", false},
        {{"--group-wait", "5000"}, "", false},
        {{"--head-timeout", "0"}, "", false},
        {{"--body-timeout", "soon"}, "", false},
        {{"--max-connections", "0"}, "", false},
        {{}, "VIDI_SERVER_HEAD_TIMEOUT=nan", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString() + " " + c.environment);
        const QString environment = QString::fromLatin1(c.environment);
        // The variable's name is the text before the first '=' and its value is everything after
        // it.
        const QByteArray name = environment.section(u'=', 0, 0).toLatin1();
        // The variable is set only around this parse and unset right after, so it cannot reach the
        // next case.
        if (!environment.isEmpty())
            qputenv(name.constData(), environment.section(u'=', 1).toLatin1());
        ServerOptions options;
        QString message;
        const ServerOptions::Outcome outcome =
            ServerOptions::parse(QStringList{"vidi-server"} + c.arguments, &options, &message);
        if (!environment.isEmpty()) qunsetenv(name.constData());
        if (!c.valid) {
            EXPECT_EQ(outcome, ServerOptions::Outcome::Error);
            EXPECT_FALSE(message.isEmpty());
            continue;
        }
        ASSERT_EQ(outcome, ServerOptions::Outcome::Run) << message.toStdString();
        // A workers value of -1 leaves the default unpinned; only the rule that there is at least
        // one worker is checked.
        if (c.workers > 0) EXPECT_EQ(options.service.workers, c.workers);
        EXPECT_GE(options.service.workers, 1);
        EXPECT_EQ(options.service.groupWaitUs, c.groupWaitUs);
        EXPECT_EQ(options.service.headTimeoutMs, c.headMs);
        EXPECT_EQ(options.service.bodyTimeoutMs, c.bodyMs);
        EXPECT_EQ(options.service.maxConnections, c.maxConnections);
    }
}

}  // namespace

namespace {

// The certificate and key can each come from a flag or from the environment, but both must be
// given or neither; a lone one is refused with a message saying they go together.
TEST(ServerOptionsTest, TheTlsCertificateAndKeyComeTogether) {
    struct Case {
        QStringList arguments;
        const char* environment;  // "NAME=value" or empty
        bool valid;
        const char* certificate;
        const char* key;
    };
    const Case cases[] = {
        {{}, "", true, "", ""},
        {{"--tls-cert", "a.pem", "--tls-key", "a.key"}, "", true, "a.pem", "a.key"},
        {{"--tls-key", "b.key"}, "VIDI_SERVER_TLS_CERT=b.pem", true, "b.pem", "b.key"},
        {{"--tls-cert", "a.pem"}, "", false, "", ""},
        {{}, "VIDI_SERVER_TLS_KEY=b.key", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString() + " " + c.environment);
        const QString environment = QString::fromLatin1(c.environment);
        const QByteArray name = environment.section(u'=', 0, 0).toLatin1();
        if (!environment.isEmpty()) {
            qputenv(name.constData(), environment.section(u'=', 1).toLatin1());
        }
        ServerOptions options;
        QString message;
        // A flag and a variable from the environment combine, as in the case that takes the key
        // from --tls-key and the certificate from VIDI_SERVER_TLS_CERT.
        const ServerOptions::Outcome outcome =
            ServerOptions::parse(QStringList{"vidi-server"} + c.arguments, &options, &message);
        if (!environment.isEmpty()) qunsetenv(name.constData());
        if (!c.valid) {
            EXPECT_EQ(outcome, ServerOptions::Outcome::Error);
            EXPECT_TRUE(message.contains(QStringLiteral("go together"))) << message.toStdString();
            continue;
        }
        ASSERT_EQ(outcome, ServerOptions::Outcome::Run) << message.toStdString();
        // With neither given, both stay empty.
        EXPECT_EQ(options.tlsCertificate, QLatin1String(c.certificate));
        EXPECT_EQ(options.tlsKey, QLatin1String(c.key));
    }
}

}  // namespace
