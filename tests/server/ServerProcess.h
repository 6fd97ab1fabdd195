#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The built vidi-server run as a child process, its log lines collected as they come.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts vidi-server with the arguments and extra environment ("NAME=value") and waits
    // until it listens; false when it did not (the log says why). descriptorLimit, when not
    // 0, is the child's limit on open files (as "ulimit -n" sets it).
    bool start(const QStringList& arguments, const QStringList& environment = {},
               int descriptorLimit = 0);
    // Ends the process at once (SIGKILL), as a crash or a power cut of its machine would.
    void kill();

    // The process id while it runs; its exit status once it has ended (-1 while it runs).
    qint64 pid() const { return process_.processId(); }
    int exitCode() const {
        return process_.state() == QProcess::NotRunning ? process_.exitCode() : -1;
    }
    // Waits for the process to end by itself; false when it did not within 10 s.
    bool waitForExit();

    // The port it listens on, from its start line.
    quint16 port() const { return port_; }
    // Its log lines so far.
    QStringList logLines() const;
    // Log lines that contain text.
    QStringList logLinesWith(const QString& text) const;

private:
    QProcess process_;
    QByteArray log_;
    quint16 port_ = 0;
};
