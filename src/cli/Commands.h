#pragma once

#include <QStringList>

// One function per vidi-cli command. Each receives the program name followed by the
// arguments after the command word (so it can feed QCommandLineParser directly), runs
// inside an existing QCoreApplication and returns the process exit status.
int runParseCommand(const QStringList& arguments);
int runLinkifyCommand(const QStringList& arguments);
int runImportCommand(const QStringList& arguments);
int runListCommand(const QStringList& arguments);
int runSyncCommand(const QStringList& arguments);
int runBackupCommand(const QStringList& arguments);
int runBackupCodeCommand(const QStringList& arguments);
int runRestoreCommand(const QStringList& arguments);
int runExportCommand(const QStringList& arguments);
int runRemindCommand(const QStringList& arguments);
int runEditCommand(const QStringList& arguments);
int runSetCommand(const QStringList& arguments);
