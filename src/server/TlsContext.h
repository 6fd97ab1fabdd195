#pragma once

#include <QString>

#include <memory>

#include "server/Transport.h"

struct ssl_ctx_st;

// The server's side of TLS (OpenSSL): its certificate chain and private key, loaded and
// checked once at start, and a TLS transport for each accepted connection. TLS 1.2 and
// later only; no client certificates, no renegotiation. The key never leaves OpenSSL, and
// no message here quotes a file's contents.
class TlsContext {
public:
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    // The chain (PEM: the server's certificate first, then any intermediates) and its key
    // (PEM, not encrypted). Null, with the reason in *error, when a file cannot be read,
    // holds no certificate or no usable key, or the key does not belong to the
    // certificate.
    static std::unique_ptr<TlsContext> load(const QString& certificateFile, const QString& keyFile,
                                            QString* error);

    // A warning for the log when the certificate is out of its validity period (clients
    // will refuse it), else empty.
    QString validityWarning() const;

    // A server-side TLS transport on the accepted, non-blocking socket fd (which stays the
    // caller's to close); the handshake runs in its open(). Null when OpenSSL cannot make
    // one (out of memory).
    std::unique_ptr<Transport> wrap(int fd) const;

private:
    explicit TlsContext(ssl_ctx_st* context) : context_(context) {}
    ssl_ctx_st* context_;
};
