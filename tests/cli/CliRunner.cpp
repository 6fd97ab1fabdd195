/*
 * Runs the program at VIDI_CLI_PATH as a child process for tests, feeding it standard input and
 * collecting its exit code and both outputs. run fixes the child's time zone to Asia/Shanghai;
 * parse builds the parse command line on top of it, using the source resources and the fixed time
 * kNow. json reads one output line without throwing, and endOfDay gives a day's last second in the
 * child's zone.
 */
#include "CliRunner.h"

#include <QDateTime>
#include <QProcess>
#include <QTimeZone>

#include <gtest/gtest.h>

QList<QByteArray> CliRunner::Result::lines() const {
    QList<QByteArray> result = out.split('\n');
    // Output ending in a newline would leave an empty last piece, so "a\nb\n" gives two lines and
    // empty output gives none.
    if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
    return result;
}

CliRunner::Result CliRunner::run(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Shanghai"));
    environment.remove(QStringLiteral("VIDI_RESOURCES"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VIDI_CLI_PATH), arguments);
    Result result;
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << VIDI_CLI_PATH;
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    // A run longer than 30 seconds or a crash records a failure, kills the child and returns a
    // Result holding only its defaults.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "vidi-cli crashed or hung: " << arguments.join(u' ').toStdString();
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

CliRunner::Result CliRunner::parse(const QStringList& extra, const QByteArray& input) {
    QStringList arguments{QStringLiteral("parse"), QStringLiteral("--resources"),
                          QStringLiteral(VIDI_SOURCE_RESOURCES), QStringLiteral("--now"),
                          QString::number(kNow)};
    arguments += extra;
    return run(arguments, input);
}

nlohmann::ordered_json CliRunner::json(const QByteArray& line) {
    nlohmann::ordered_json value =
        nlohmann::ordered_json::parse(line.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        ADD_FAILURE() << "not a JSON line: " << line.toStdString();
        return nullptr;
    }
    return value;
}

std::int64_t CliRunner::endOfDay(int year, int month, int day) {
    const QDateTime end(QDate(year, month, day), QTime(23, 59, 59),
                        QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
    return end.toSecsSinceEpoch();
}
