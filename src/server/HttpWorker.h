#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/ErrorType.h"
#include "server/HttpRequestParser.h"
#include "server/ServiceAnswer.h"

class BackupService;
class CommitQueue;
class TlsContext;

// One thread of the HTTP server: an epoll loop that takes connections from the shared
// listening socket, reads their requests (HttpRequestParser), hands each complete request to
// the service, sends the writes to the CommitQueue and each answer back once it is final.
//
// Connections speak plain HTTP, or HTTPS when the server has a TlsContext: then each
// connection's TLS handshake runs in the loop like its reads and writes (a Transport hides
// which), and must end within headTimeout of the connection's acceptance; a connection that
// is refused, fails its handshake or runs out of time is closed without an answer.
//
// A connection carries one request at a time (keep-alive and pipelining work; the next
// request is read after the answer). Time limits are deadlines: the head of a request must
// arrive within headTimeout of the connection's first byte being awaited, its body within
// bodyTimeout after the head, and the answer must be taken by the client within bodyTimeout;
// a request cut short by its deadline is answered errtype 13 and the connection closed, an
// idle keep-alive connection is closed quietly. A client that closes its sending half after
// a whole request still gets the answer. The buffers of a request are freed when it is
// answered and those of a connection when it ends.
class HttpWorker {
public:
    // What every worker shares.
    struct Shared {
        const BackupService* service = nullptr;
        CommitQueue* queue = nullptr;
        const TlsContext* tls = nullptr;  // null: plain HTTP
        int listenFd = -1;
        std::chrono::milliseconds headTimeout{10000};
        std::chrono::milliseconds bodyTimeout{60000};
        int maxConnections = 1000;
        std::atomic<int> openConnections{0};
    };

    explicit HttpWorker(Shared& shared);
    // Stops the thread (see stop()) and closes the worker's connections.
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Starts the loop on a thread of its own; false when epoll could not be set up.
    bool start();
    // Ends the loop and waits for the thread; answers still due are dropped.
    void stop();

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void run();
    // Adds the listening socket to the worker's epoll; false when that failed.
    bool watchListener();
    void acceptConnections();
    void refuseConnection(int fd);
    void handleEvent(std::uint64_t id, std::uint32_t events);
    void open(Connection& connection);
    void readFrom(Connection& connection);
    void process(Connection& connection);
    void dispatch(Connection& connection);
    // Answers the request read so far with error and closes the connection after it.
    void refuseRequest(Connection& connection, ErrorType error);
    void answer(Connection& connection, const ServiceAnswer& answer, bool close);
    void flush(Connection& connection);
    void afterAnswer(Connection& connection);
    void finishOrDrain(Connection& connection);
    void deliver(std::uint64_t id, ServiceAnswer answer);
    void takeDelivered();
    void checkDeadlines();
    void watch(Connection& connection);
    void close(std::uint64_t id);

    Shared& shared_;
    int epoll_ = -1;
    int wake_ = -1;  // eventfd: answers are waiting in delivered_
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::uint64_t nextId_ = 2;  // 0: the listening socket, 1: the wake-up descriptor
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    Clock::time_point acceptPausedUntil_{};
    bool acceptPaused_ = false;
    Clock::time_point nextDeadlineCheck_{};

    std::mutex deliveredMutex_;
    std::vector<std::pair<std::uint64_t, ServiceAnswer>> delivered_;
};
