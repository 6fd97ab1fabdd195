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

// Sets the data folder when given. False (with a message on stderr) for an empty --data-dir,
// or an empty VIDI_DATA_DIR without the flag: an empty folder name is a mistake, never a
// request for the default folder.
bool applyDataDir(const QCommandLineParser& parser);

// Fixes the clock when --now is given; false (with a message on stderr) for a value that is
// not a whole number of seconds.
bool applyNow(const QCommandLineParser& parser);

// Sets the service base address when --service is given; false (with a message on stderr)
// when the flag's value, or else VIDI_SERVICE_URL, cannot be a base address
// (AddressRequestGenerater::hostAddressProblem). A password is never echoed.
bool applyService(const QCommandLineParser& parser);

}  // namespace cli
