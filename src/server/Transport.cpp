/*
 * Gives a plain socket the Transport interface by mapping the results of read and send onto Done,
 * End, Again and Failed. open() has nothing to do, and the descriptor is never closed here.
 */
#include "server/Transport.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace {

class PlainTransport final : public Transport {
public:
    explicit PlainTransport(int fd) : fd_(fd) {}

    Result open() override { return {Status::Done}; }

    Result read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n > 0) return {Status::Done, std::size_t(n)};
            if (n == 0) return {Status::End};
            // A call interrupted by a signal is retried at once, while EAGAIN tells the caller to
            // wait for readiness.
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return {Status::Again, 0, Wait::Readable};
            return {Status::Failed};
        }
    }

    Result write(const char* data, std::size_t size) override {
        for (;;) {
            // MSG_NOSIGNAL makes a write to a peer that has gone fail with EPIPE, instead of
            // raising a SIGPIPE that would end the process.
            const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
            if (n > 0) return {Status::Done, std::size_t(n)};
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return {Status::Again, 0, Wait::Writable};
            return {Status::Failed};
        }
    }

    void shutdownWrite() override { ::shutdown(fd_, SHUT_WR); }

private:
    const int fd_;
};

}  // namespace

std::unique_ptr<Transport> Transport::plain(int fd) {
    return std::make_unique<PlainTransport>(fd);
}
