#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <nlohmann/json.hpp>

// Runs the built vidi-cli program for the tests, with TZ=Asia/Shanghai and without any
// VIDI_RESOURCES from the caller's environment.
class CliRunner {
public:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;

        // The lines of standard output, without their line feeds.
        QList<QByteArray> lines() const;
    };

    // Runs "vidi-cli ARGUMENTS" with INPUT on its standard input. A program that crashes or
    // does not finish within 30 seconds fails the current test and gives exitCode -1.
    static Result run(const QStringList& arguments, const QByteArray& input = {});

    // Runs "vidi-cli parse --resources <shipped keywords> --now <kNow> EXTRA".
    static Result parse(const QStringList& extra, const QByteArray& input = {});

    // Parses one JSON line, keeping the key order (an invalid line fails the test and gives
    // a null value).
    static nlohmann::ordered_json json(const QByteArray& line);

    // 23:59:59 of the given day in Asia/Shanghai, in seconds since 1970.
    static std::int64_t endOfDay(int year, int month, int day);

    // The --now that parse() passes: 2012-05-20 10:00:00 in Asia/Shanghai.
    static constexpr std::int64_t kNow = 1337479200;
};
