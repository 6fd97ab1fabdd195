#include "server/HttpWorker.h"

#include <QDateTime>

#include <cerrno>
#include <csignal>
#include <string>

#include <pthread.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/base/Log.h"
#include "server/BackupService.h"
#include "server/CommitQueue.h"
#include "server/TlsContext.h"
#include "server/VidiServer.h"

namespace {

constexpr std::uint64_t kListenId = 0;
constexpr std::uint64_t kWakeId = 1;
constexpr std::size_t kReadChunk = 64 * 1024;
// How long a refused upload is read and dropped before the connection is cut, so that the
// client sees the answer rather than a reset.
constexpr std::chrono::milliseconds kLinger{2000};
// How long accepting rests when the process is out of descriptors, so that a full queue of
// waiting connections does not keep the loop spinning.
constexpr std::chrono::milliseconds kAcceptRest{100};
constexpr std::chrono::milliseconds kDeadlineCheck{100};

const char* methodName(ServiceRequest::Method method) {
    switch (method) {
        case ServiceRequest::Method::Get:
            return "GET";
        case ServiceRequest::Method::Post:
            return "POST";
        default:
            return "OTHER";
    }
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Internal Server Error";
    }
}

QByteArray response(const ServiceAnswer& answer, bool close) {
    const std::string body =
        answer.body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.httpStatus) + ' ' +
                       reasonPhrase(answer.httpStatus) +
                       "\r\nContent-Type: application/json\r\nContent-Length: " +
                       QByteArray::number(qsizetype(body.size())) + "\r\n";
    if (close) bytes += "Connection: close\r\n";
    bytes += "\r\n";
    bytes.append(body.data(), qsizetype(body.size()));
    return bytes;
}

// One line per request. Only texts the service has checked go in: the method's name, a
// known action and the tag of a well-formed sn (the sn itself is a device's only key).
void logRequest(const char* method, const ServiceAnswer& answer, qint64 elapsedNs) {
    std::string line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    line += ' ';
    line += method;
    line += ' ';
    line += answer.action.isEmpty() ? "-" : answer.action.toStdString();
    line += " sn=";
    line += answer.sn.isEmpty() ? "-" : VidiServer::deviceTag(answer.sn).toStdString();
    line += ' ';
    if (answer.withheld) {
        line += "withheld ok";
    } else {
        line += std::to_string(answer.httpStatus);
        line += answer.error ? " err " + std::to_string(int(*answer.error)) : " ok";
    }
    line += ' ';
    line += QString::number(double(elapsedNs) / 1e6, 'f', 2).toStdString();
    line += " ms";
    if (!answer.detail.isEmpty()) {
        // The database's own words, on the same line.
        line += " (" + answer.detail.simplified().toStdString() + ')';
    }
    platform::log(line);
}

}  // namespace

struct HttpWorker::Connection {
    enum class Phase { Opening, Reading, InService, Writing, Draining };

    Connection(std::uint64_t id, int fd, std::unique_ptr<Transport> transport, qint64 maxHeadBytes,
               qint64 maxBodyBytes)
        : id(id), fd(fd), transport(std::move(transport)), parser(maxHeadBytes, maxBodyBytes) {}
    ~Connection() {
        transport.reset();
        ::close(fd);
    }

    const std::uint64_t id;
    const int fd;
    std::unique_ptr<Transport> transport;
    // What the transport's last Again waits for (EPOLLIN or EPOLLOUT); 0 after a success.
    // TLS may need the socket's other direction than the phase's own.
    std::uint32_t transportWaits = 0;
    HttpRequestParser parser;
    QByteArray input;  // read from the socket, not yet given to the parser
    QByteArray output;
    qsizetype sent = 0;
    Phase phase = Phase::Opening;
    bool inputClosed = false;  // the client's closing of its sending half has been read
    bool finSeen = false;      // it has been signalled, maybe behind unread bytes
    bool closeAfterAnswer = false;
    bool bodyDeadlineSet = false;
    Clock::time_point deadline = Clock::time_point::max();
    ServiceRequest::Method method = ServiceRequest::Method::Other;
    QElapsedTimer timer;      // since the request was read whole
    bool registered = false;  // with the worker's epoll
    std::uint32_t watched = 0;
};

HttpWorker::HttpWorker(Shared& shared) : shared_(shared) {}

HttpWorker::~HttpWorker() {
    stop();
    shared_.openConnections -= int(connections_.size());
    connections_.clear();
    if (epoll_ >= 0) ::close(epoll_);
    if (wake_ >= 0) ::close(wake_);
}

bool HttpWorker::start() {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || wake_ < 0) return false;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = kWakeId;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake) != 0 || !watchListener()) return false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void HttpWorker::stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    thread_.join();
}

void HttpWorker::run() {
    // A TLS write to a connection the client has closed must fail with EPIPE rather than
    // raise SIGPIPE (OpenSSL writes with write(), without MSG_NOSIGNAL). The signal is
    // directed at the writing thread, so blocking it here is enough.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    epoll_event events[64];
    while (!stopping_) {
        const int count = ::epoll_wait(epoll_, events, 64, int(kDeadlineCheck.count()));
        for (int i = 0; i < count && !stopping_; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == kListenId) {
                acceptConnections();
            } else if (id == kWakeId) {
                takeDelivered();
            } else {
                handleEvent(id, events[i].events);
            }
        }
        const Clock::time_point now = Clock::now();
        if (acceptPaused_ && now >= acceptPausedUntil_) {
            acceptPaused_ = !watchListener();
            if (acceptPaused_) acceptPausedUntil_ = now + kAcceptRest;
        }
        if (now >= nextDeadlineCheck_) {
            checkDeadlines();
            nextDeadlineCheck_ = now + kDeadlineCheck;
        }
    }
}

bool HttpWorker::watchListener() {
    // Every worker waits on the one listening socket; EPOLLEXCLUSIVE wakes one of them.
    epoll_event listen{};
    listen.events = EPOLLIN | EPOLLEXCLUSIVE;
    listen.data.u64 = kListenId;
    return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, shared_.listenFd, &listen) == 0;
}

void HttpWorker::acceptConnections() {
    for (;;) {
        const int fd = ::accept4(shared_.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the waiting connections stay queued; rest a moment
                // instead of being woken for them again at once.
                ::epoll_ctl(epoll_, EPOLL_CTL_DEL, shared_.listenFd, nullptr);
                acceptPaused_ = true;
                acceptPausedUntil_ = Clock::now() + kAcceptRest;
                platform::log("vidi-server: out of file descriptors; not accepting for a moment");
            }
            return;  // EAGAIN: no more waiting; others (a connection reset early): next time
        }
        if (shared_.openConnections.fetch_add(1) >= shared_.maxConnections) {
            --shared_.openConnections;
            refuseConnection(fd);
            continue;
        }
        std::unique_ptr<Transport> transport =
            shared_.tls ? shared_.tls->wrap(fd) : Transport::plain(fd);
        if (!transport) {
            --shared_.openConnections;
            ::close(fd);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const ServiceSettings& settings = shared_.service->settings();
        auto connection = std::make_unique<Connection>(
            nextId_++, fd, std::move(transport), settings.maxHeadBytes, settings.maxBodyBytes);
        // The head's deadline covers the TLS handshake too.
        connection->deadline = Clock::now() + shared_.headTimeout;
        Connection& added = *connection;
        connections_.emplace(added.id, std::move(connection));
        open(added);
    }
}

void HttpWorker::open(Connection& connection) {
    const Transport::Result result = connection.transport->open();
    switch (result.status) {
        case Transport::Status::Done:
            connection.phase = Connection::Phase::Reading;
            connection.transportWaits = 0;
            return watch(connection);
        case Transport::Status::Again:
            connection.transportWaits =
                result.wait == Transport::Wait::Readable ? EPOLLIN : EPOLLOUT;
            return watch(connection);
        case Transport::Status::End:
        case Transport::Status::Failed:
            // A refused handshake (a plain HTTP request on the TLS port among them): nothing
            // can be answered in words the client would read.
            return close(connection.id);
    }
}

void HttpWorker::refuseConnection(int fd) {
    const ServiceAnswer answer =
        shared_.service->refuseEarly(ServiceRequest{}, ErrorType::TooManyConnections);
    // Over TLS the answer would have to wait for a handshake; closing at once is the refusal.
    if (!shared_.tls) {
        // The answer fits in the socket's empty send buffer, so it goes out without waiting.
        const QByteArray bytes = response(answer, true);
        (void)!::send(fd, bytes.constData(), std::size_t(bytes.size()),
                      MSG_DONTWAIT | MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
    }
    ::close(fd);
    logRequest("-", answer, 0);
}

void HttpWorker::watch(Connection& connection) {
    std::uint32_t events = 0;
    switch (connection.phase) {
        case Connection::Phase::Opening:
        case Connection::Phase::Reading:
            events = connection.transportWaits == EPOLLOUT ? std::uint32_t(EPOLLOUT)
                                                           : std::uint32_t(EPOLLIN | EPOLLRDHUP);
            break;
        case Connection::Phase::Draining:
            events = EPOLLIN | EPOLLRDHUP;
            break;
        case Connection::Phase::InService:
            // Only to learn that the client has stopped sending; its next request is read
            // after this answer.
            events = connection.finSeen ? 0u : std::uint32_t(EPOLLRDHUP);
            break;
        case Connection::Phase::Writing:
            events = connection.transportWaits == EPOLLIN ? std::uint32_t(EPOLLIN) : EPOLLOUT;
            break;
    }
    if (connection.registered && events == connection.watched) return;
    epoll_event event{};
    event.events = events;
    event.data.u64 = connection.id;
    ::epoll_ctl(epoll_, connection.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.fd,
                &event);
    connection.registered = true;
    connection.watched = events;
}

void HttpWorker::handleEvent(std::uint64_t id, std::uint32_t events) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    Connection& connection = *found->second;
    if (events & EPOLLERR) return close(id);
    switch (connection.phase) {
        case Connection::Phase::Opening:
            return open(connection);
        case Connection::Phase::Reading:
            return readFrom(connection);
        case Connection::Phase::Writing:
            if (events & EPOLLHUP) return close(id);
            return flush(connection);
        case Connection::Phase::Draining: {
            // A bounded amount per wake-up, so that a client sending without end cannot
            // hold the worker from its other connections; its linger deadline ends it.
            char buffer[16384];
            for (int i = 0; i < 16; ++i) {
                const ssize_t n = ::read(connection.fd, buffer, sizeof buffer);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return close(id);
                if (n < 0 && errno == EAGAIN) return;
            }
            return;
        }
        case Connection::Phase::InService:
            // Nobody left to answer.
            if (events & EPOLLHUP) return close(id);
            if (events & EPOLLRDHUP) {
                // The client has sent all it will; what it sent before is read after the
                // answer (a pipelined request is answered too), and then the end.
                connection.finSeen = true;
                watch(connection);
            }
            return;
    }
}

void HttpWorker::readFrom(Connection& connection) {
    const std::uint64_t id = connection.id;
    // At least a TLS record: a TLS read then leaves nothing decrypted behind, which epoll
    // could not report.
    char buffer[kReadChunk];
    // A bounded amount per wake-up (level-triggered epoll calls again), so that one busy
    // client does not hold the worker from its other connections.
    for (int reads = 0;
         reads < 16 && connection.phase == Connection::Phase::Reading && !connection.inputClosed;
         ++reads) {
        const Transport::Result result = connection.transport->read(buffer, sizeof buffer);
        if (result.status == Transport::Status::Done) {
            connection.transportWaits = 0;
            connection.input.append(buffer, qsizetype(result.bytes));
            process(connection);
            // process() may have answered and closed the connection.
            if (connections_.find(id) == connections_.end()) return;
            continue;
        }
        if (result.status == Transport::Status::End) {
            connection.inputClosed = true;
            break;
        }
        if (result.status == Transport::Status::Failed) return close(id);
        const std::uint32_t waits = result.wait == Transport::Wait::Readable ? 0u : EPOLLOUT;
        if (waits != connection.transportWaits) {
            connection.transportWaits = waits;
            watch(connection);
        }
        break;
    }
    if (connection.phase == Connection::Phase::Reading && connection.inputClosed) {
        // The client has sent all it will and no whole request is waiting: nothing to answer.
        return close(id);
    }
}

void HttpWorker::process(Connection& connection) {
    const std::uint64_t id = connection.id;
    while (connection.phase == Connection::Phase::Reading && !connection.input.isEmpty()) {
        const std::size_t used = connection.parser.feed(connection.input.constData(),
                                                        std::size_t(connection.input.size()));
        connection.input.remove(0, qsizetype(used));
        if (connection.parser.headComplete() && !connection.bodyDeadlineSet) {
            connection.bodyDeadlineSet = true;
            connection.deadline = Clock::now() + shared_.bodyTimeout;
        }
        switch (connection.parser.state()) {
            case HttpRequestParser::State::Complete:
                dispatch(connection);
                // An answer given at once may have ended the connection.
                if (connections_.find(id) == connections_.end()) return;
                break;
            case HttpRequestParser::State::Failed:
                return refuseRequest(connection, connection.parser.failure());
            case HttpRequestParser::State::Incomplete:
                break;
        }
    }
}

void HttpWorker::dispatch(Connection& connection) {
    connection.phase = Connection::Phase::InService;
    connection.deadline = Clock::time_point::max();
    connection.timer.start();
    const ServiceRequest request = connection.parser.request();
    connection.method = request.method;
    BackupService::Prepared prepared = shared_.service->prepare(request);
    if (!prepared.write) return answer(connection, prepared.answer, false);
    watch(connection);
    const std::uint64_t id = connection.id;
    shared_.queue->submit(std::move(prepared),
                          [this, id](ServiceAnswer answer) { deliver(id, std::move(answer)); });
}

void HttpWorker::deliver(std::uint64_t id, ServiceAnswer answer) {
    // On a writer's thread: hand over, and wake the loop unless a wake-up is pending already
    // (the loop takes every answer waiting when it wakes).
    bool wasEmpty = false;
    {
        const std::lock_guard lock(deliveredMutex_);
        wasEmpty = delivered_.empty();
        delivered_.emplace_back(id, std::move(answer));
    }
    if (!wasEmpty) return;
    const std::uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
}

void HttpWorker::takeDelivered() {
    std::uint64_t count = 0;
    (void)!::read(wake_, &count, sizeof count);
    std::vector<std::pair<std::uint64_t, ServiceAnswer>> answers;
    {
        const std::lock_guard lock(deliveredMutex_);
        answers.swap(delivered_);
    }
    for (auto& [id, serviceAnswer] : answers) {
        const auto found = connections_.find(id);
        // The client may have gone meanwhile; its write is stored all the same.
        if (found == connections_.end()) continue;
        answer(*found->second, serviceAnswer, false);
    }
}

void HttpWorker::answer(Connection& connection, const ServiceAnswer& serviceAnswer, bool close) {
    logRequest(methodName(connection.method), serviceAnswer, connection.timer.nsecsElapsed());
    if (serviceAnswer.withheld) {
        connection.deadline = Clock::time_point::max();
        watch(connection);
        return;
    }
    connection.closeAfterAnswer = close || !connection.parser.keepAlive();
    connection.output = response(serviceAnswer, connection.closeAfterAnswer);
    connection.sent = 0;
    connection.phase = Connection::Phase::Writing;
    connection.deadline = Clock::now() + shared_.bodyTimeout;
    flush(connection);
}

void HttpWorker::flush(Connection& connection) {
    while (connection.sent < connection.output.size()) {
        const Transport::Result result =
            connection.transport->write(connection.output.constData() + connection.sent,
                                        std::size_t(connection.output.size() - connection.sent));
        if (result.status == Transport::Status::Done) {
            connection.sent += qsizetype(result.bytes);
            continue;
        }
        if (result.status == Transport::Status::Again) {
            connection.transportWaits =
                result.wait == Transport::Wait::Readable ? EPOLLIN : EPOLLOUT;
            return watch(connection);
        }
        return close(connection.id);
    }
    connection.transportWaits = 0;
    connection.output = QByteArray();
    connection.sent = 0;
    afterAnswer(connection);
}

void HttpWorker::afterAnswer(Connection& connection) {
    if (connection.closeAfterAnswer) return finishOrDrain(connection);
    connection.parser.reset();
    connection.phase = Connection::Phase::Reading;
    connection.bodyDeadlineSet = false;
    connection.deadline = Clock::now() + shared_.headTimeout;
    const std::uint64_t id = connection.id;
    // A request that came behind this one (pipelined) is in the buffer already.
    process(connection);
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    if (connection.phase == Connection::Phase::Reading && connection.inputClosed) return close(id);
    watch(connection);
}

void HttpWorker::finishOrDrain(Connection& connection) {
    if (connection.inputClosed) return close(connection.id);
    // Only the sending half: closing while the client still uploads would answer its next
    // bytes with a reset, which can destroy the answer before the client reads it.
    connection.transport->shutdownWrite();
    connection.input = QByteArray();
    connection.parser.reset();
    connection.phase = Connection::Phase::Draining;
    connection.deadline = Clock::now() + kLinger;
    watch(connection);
}

void HttpWorker::checkDeadlines() {
    const Clock::time_point now = Clock::now();
    std::vector<std::uint64_t> late;
    for (const auto& [id, connection] : connections_) {
        if (connection->deadline <= now) late.push_back(id);
    }
    for (const std::uint64_t id : late) {
        Connection& connection = *connections_.at(id);
        if (connection.phase != Connection::Phase::Reading || !connection.parser.started()) {
            close(id);  // idle, or the client does not take its answer
            continue;
        }
        refuseRequest(connection, ErrorType::RequestTimeout);
    }
}

void HttpWorker::refuseRequest(Connection& connection, ErrorType error) {
    const ServiceRequest request = connection.parser.request();
    connection.method = request.method;
    connection.timer.start();
    connection.phase = Connection::Phase::InService;
    answer(connection, shared_.service->refuseEarly(request, error), true);
}

void HttpWorker::close(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) return;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, found->second->fd, nullptr);
    connections_.erase(found);
    --shared_.openConnections;
}
