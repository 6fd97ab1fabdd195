/*
 * Runs the built server as a child process and learns its port from its standard error. start
 * launches the child with extra environment and an optional open-file limit, then waits until the
 * log shows the listening line or the child has ended. Standard error collects continuously into
 * one buffer that logLines splits, and both kill and waitForExit drain what remains.
 */
#include "ServerProcess.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

#include <sys/resource.h>

#include "support/EventLoopWait.h"

ServerProcess::~ServerProcess() {
    kill();
}

bool ServerProcess::start(const QStringList& arguments, const QStringList& environment,
                          int descriptorLimit) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment) {
        // Each setting splits at its first '=': "A=b=c" sets A to "b=c".
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    }
    process_.setProcessEnvironment(env);
    // The modifier runs in the child before exec, so only the server gets the limit, soft and hard
    // alike.
    process_.setChildProcessModifier([descriptorLimit] {
        if (descriptorLimit <= 0) return;
        const rlimit limit{rlim_t(descriptorLimit), rlim_t(descriptorLimit)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    log_.clear();
    port_ = 0;
    QObject::connect(&process_, &QProcess::readyReadStandardError,
                     [this] { log_ += process_.readAllStandardError(); });
    process_.start(QStringLiteral(VIDI_SERVER_PATH), arguments);
    const QRegularExpression started(QStringLiteral("listening on https?://127\\.0\\.0\\.1:(\\d+) "));
    testsupport::waitUntil([&] {
        const QRegularExpressionMatch match = started.match(QString::fromUtf8(log_));
        if (match.hasMatch()) port_ = quint16(match.captured(1).toUInt());
        return port_ != 0 || process_.state() == QProcess::NotRunning;
    });
    return port_ != 0;
}

void ServerProcess::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
    log_ += process_.readAllStandardError();
    // Dropping the readyRead handler keeps a later start from adding a second one.
    QObject::disconnect(&process_, nullptr, nullptr, nullptr);
}

bool ServerProcess::waitForExit() {
    const bool ended = process_.state() == QProcess::NotRunning || process_.waitForFinished(10000);
    log_ += process_.readAllStandardError();
    return ended;
}

QStringList ServerProcess::logLines() const {
    return QString::fromUtf8(log_).split(u'\n', Qt::SkipEmptyParts);
}

QStringList ServerProcess::logLinesWith(const QString& text) const {
    return logLines().filter(text);
}
