#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

// Options that several vidi-cli commands share. A command adds the ones it takes to its
// parser, then calls the matching apply function after parsing.
namespace cli {

QCommandLineOption resourcesOption();  // --resources DIR
QCommandLineOption dataDirOption();    // --data-dir DIR
QCommandLineOption nowOption();        // --now SECONDS
QCommandLineOption serviceOption();    // --service URL

// Sets the resources folder (when given) and points the parser at it.
void applyResources(const QCommandLineParser& parser);

// Sets the data folder when given.
void applyDataDir(const QCommandLineParser& parser);

// Fixes the clock when --now is given; false (with a message on stderr) for a value that is
// not a whole number of seconds.
bool applyNow(const QCommandLineParser& parser);

// Sets the service base address when --service is given; false (with a message on stderr)
// for a value that is not an http or https address with a host.
bool applyService(const QCommandLineParser& parser);

}  // namespace cli
