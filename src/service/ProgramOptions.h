#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

// The settings vidi and vidi-cli both take from their command line: the data folder, the
// resources folder and the backup service (its address, and the CA file of VIDI_CA_FILE).
// A program adds the options it takes to its parser; after parsing it applies them in the
// order declared here. Each apply function returns what is wrong with the value, empty once
// it is applied; the program then writes "PROGRAM: " and that text to standard error and ends
// with status 2. A flag beats its environment variable, which beats the built-in default.
class ProgramOptions {
public:
    ProgramOptions() = delete;

    static QCommandLineOption dataDir();    // --data-dir DIR, else VIDI_DATA_DIR
    static QCommandLineOption resources();  // --resources DIR, else VIDI_RESOURCES
    static QCommandLineOption service();    // --service URL, else VIDI_SERVICE_URL

    // Sets the data folder when given. An empty --data-dir, or an empty VIDI_DATA_DIR without
    // the flag, is a mistake, never a request for the default folder.
    static QString applyDataDir(const QCommandLineParser& parser);

    // Sets the resources folder when given and points the message parser at it; the folder
    // in use must exist.
    static QString applyResources(const QCommandLineParser& parser);

    // Sets the service address when --service is given, after checking the flag's value, or
    // else VIDI_SERVICE_URL, is a base address (a password is never echoed); then trusts the
    // certificates of VIDI_CA_FILE. Needs the QCoreApplication.
    static QString applyService(const QCommandLineParser& parser);
};
