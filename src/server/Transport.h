#pragma once

#include <cstddef>
#include <memory>

// How a connection's bytes cross its non-blocking socket: as they are (plain HTTP) or
// through TLS. The HTTP layer reads and writes through this alone, so it does not care
// which; a TLS read may have to wait for the socket to take bytes and a write for it to
// give some, which is why every Again says what it waits for.
class Transport {
public:
    enum class Status {
        Done,    // bytes moved (or the opening finished)
        Again,   // nothing now: wait for `wait`, then call again
        End,     // the peer has ended its sending half
        Failed,  // the connection is broken (or the handshake refused)
    };
    enum class Wait { Readable, Writable };
    struct Result {
        Status status = Status::Failed;
        std::size_t bytes = 0;       // with Done
        Wait wait = Wait::Readable;  // with Again
    };

    virtual ~Transport() = default;

    // Brings the connection to where requests can be read: the TLS handshake; plain
    // connections are open at once.
    virtual Result open() = 0;
    // Reads up to size bytes. A TLS read returns at most one record (16 KiB), so with a
    // buffer of at least that size nothing decrypted is ever left waiting inside.
    virtual Result read(char* buffer, std::size_t size) = 0;
    virtual Result write(const char* data, std::size_t size) = 0;
    // Ends the sending half (after TLS's close_notify); the peer may still send.
    virtual void shutdownWrite() = 0;

    // The socket's bytes as they are. fd stays the caller's to close.
    static std::unique_ptr<Transport> plain(int fd);
};
