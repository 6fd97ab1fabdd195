#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// How vidi-cli commands apply the options they take: the ones the app shares
// (ProgramOptions: --data-dir, --resources, --service) and the command line's own --now.
// Each returns false, with a message on stderr, for a value that cannot be used; the command
// then ends with status 2.
namespace cli {

QCommandLineOption nowOption();  // --now SECONDS

// Parses the arguments of the command `name`, which takes at most maxArguments positional
// arguments (the parser has its help option already). The exit status when the command ends
// here: 0 after printing the help, 2 after a usage error on stderr; null to go on.
std::optional<int> parseOrExit(QCommandLineParser& parser, const QStringList& arguments,
                               const QString& name, int maxArguments);

// --data-dir, or VIDI_DATA_DIR (ProgramOptions::applyDataDir).
bool applyDataDir(const QCommandLineParser& parser);

// --resources, or VIDI_RESOURCES (ProgramOptions::applyResources); a missing folder is
// reported as "vidi-cli COMMAND: ...".
bool applyResources(const QCommandLineParser& parser, const QString& command);

// --service, or VIDI_SERVICE_URL, and VIDI_CA_FILE (ProgramOptions::applyService).
bool applyService(const QCommandLineParser& parser);

// Fixes the clock when --now is given; false for a value that is not a whole number of
// seconds, or not a moment of the years 1 to 9999.
bool applyNow(const QCommandLineParser& parser);

}  // namespace cli
