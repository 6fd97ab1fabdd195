/*
 * Sets up the listening socket and the HttpWorker threads that serve it. The constructor fills one
 * Shared block, with the service, queue, TLS context, time-outs and connection cap, and hands it
 * to every worker. start() binds and listens, then stores the descriptor in that block before
 * starting the workers, so they find it already set. The destructor undoes this in order: the
 * workers stop, the commit queue drains, the workers are destroyed, and only then is the listening
 * socket closed.
 */
#include "server/VidiServer.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Descriptors kept back from connections: a margin for the process's own (the log, the
// SQLite files), each worker's epoll and wake-up descriptors, the database connections.
int reservedDescriptors(const ServiceSettings& settings) {
    // With 4 workers and 2 database connections this is 32 + 16 + 2 = 50 descriptors. A count
    // below 1 is counted as 1, as in the constructor.
    return 32 + 4 * std::max(1, settings.workers) + std::max(1, settings.databaseConnections);
}

int descriptorLimit() {
    rlimit limit{};
    // A failed query or an unlimited limit counts as 1048576 (1 << 20), and larger finite limits
    // are capped at that same figure.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 20;
    return int(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

}  // namespace

VidiServer::VidiServer(const BackupService& service, CommitQueue& queue, const TlsContext* tls)
    : queue_(queue) {
    const ServiceSettings& settings = service.settings();
    shared_.service = &service;
    shared_.queue = &queue;
    shared_.tls = tls;
    shared_.headTimeout = std::chrono::milliseconds(settings.headTimeoutMs);
    shared_.bodyTimeout = std::chrono::milliseconds(settings.bodyTimeoutMs);
    const int workers = std::max(1, settings.workers);
    // For example, a limit of 1024 with the 50 reserved above leaves 974, so a setting of 5000
    // becomes 974. The outer max keeps the cap at 1 or more even when the reservation exceeds the
    // limit.
    shared_.maxConnections = std::max(
        1, std::min(settings.maxConnections, descriptorLimit() - reservedDescriptors(settings)));
    for (int i = 0; i < workers; ++i) workers_.push_back(std::make_unique<HttpWorker>(shared_));
}

VidiServer::~VidiServer() {
    for (auto& worker : workers_) worker->stop();
    // Writes under way answer into the (stopped) workers; they are stored all the same.
    queue_.waitIdle();
    workers_.clear();
    if (shared_.listenFd >= 0) ::close(shared_.listenFd);
}

quint16 VidiServer::start(const QHostAddress& address, quint16 port, QString* error) {
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *in4;
    }
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // getsockname rewrites storage with the bound address. This is how a requested port of 0
    // yields, at the end, the port the system chose.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
        ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0) ::close(fd);
        return 0;
    }
    shared_.listenFd = fd;
    for (auto& worker : workers_) {
        if (!worker->start()) {
            *error = QStringLiteral("cannot start a worker: ") +
                     QString::fromLocal8Bit(std::strerror(errno));
            return 0;
        }
    }
    return ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                    : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
}

QString VidiServer::deviceTag(const QString& sn) {
    return u'#' +
           QString::fromLatin1(
               QCryptographicHash::hash(sn.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}
