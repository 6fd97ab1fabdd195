#include "server/TlsContext.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/socket.h>

namespace {

// The oldest error of this thread's OpenSSL queue, which is then emptied so that it cannot
// be mistaken for a later call's.
unsigned long takeOpenSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    return code;
}

QString reasonOf(unsigned long code) {
    const char* reason = code == 0 ? nullptr : ERR_reason_error_string(code);
    return reason ? QString::fromLatin1(reason) : QStringLiteral("unknown error");
}

// A key protected by a passphrase is refused rather than asked for on a terminal the
// service does not have; *asked records that it was one.
int noPassphrase(char*, int, int, void* asked) {
    *static_cast<bool*>(asked) = true;
    return 0;
}

// Whether the file can be opened for reading; the reason in *error when not.
bool readable(const QString& path, const char* what, QString* error) {
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("%1 %2: is a folder").arg(QLatin1String(what), path);
        return false;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) return true;
    *error = QStringLiteral("cannot read the %1 %2: %3")
                 .arg(QLatin1String(what), path, file.errorString());
    return false;
}

class TlsTransport final : public Transport {
public:
    explicit TlsTransport(SSL* ssl) : ssl_(ssl) {}
    ~TlsTransport() override { SSL_free(ssl_); }
    TlsTransport(const TlsTransport&) = delete;
    TlsTransport& operator=(const TlsTransport&) = delete;

    Result open() override {
        ERR_clear_error();
        const int done = SSL_do_handshake(ssl_);
        return done == 1 ? Result{Status::Done} : failure(done);
    }

    Result read(char* buffer, std::size_t size) override {
        ERR_clear_error();
        std::size_t n = 0;
        const int ok = SSL_read_ex(ssl_, buffer, size, &n);
        return ok == 1 ? Result{Status::Done, n} : failure(ok);
    }

    Result write(const char* data, std::size_t size) override {
        ERR_clear_error();
        std::size_t n = 0;
        const int ok = SSL_write_ex(ssl_, data, size, &n);
        return ok == 1 ? Result{Status::Done, n} : failure(ok);
    }

    void shutdownWrite() override {
        // close_notify goes out when the socket takes it now; the peer knows the end of the
        // answer from its length either way.
        ERR_clear_error();
        if (SSL_is_init_finished(ssl_)) SSL_shutdown(ssl_);
        ERR_clear_error();
        ::shutdown(SSL_get_fd(ssl_), SHUT_WR);
    }

private:
    Result failure(int returned) {
        const int error = SSL_get_error(ssl_, returned);
        // The thread's error queue is shared by all its connections: leave nothing in it.
        ERR_clear_error();
        switch (error) {
            case SSL_ERROR_WANT_READ:
                return {Status::Again, 0, Wait::Readable};
            case SSL_ERROR_WANT_WRITE:
                return {Status::Again, 0, Wait::Writable};
            case SSL_ERROR_ZERO_RETURN:
                return {Status::End};
            default:
                return {Status::Failed};
        }
    }

    SSL* const ssl_;
};

}  // namespace

TlsContext::~TlsContext() {
    SSL_CTX_free(context_);
}

std::unique_ptr<TlsContext> TlsContext::load(const QString& certificateFile, const QString& keyFile,
                                             QString* error) {
    if (!readable(certificateFile, "certificate file", error) ||
        !readable(keyFile, "key file", error)) {
        return nullptr;
    }
    ERR_clear_error();
    SSL_CTX* raw = SSL_CTX_new(TLS_server_method());
    if (!raw) {
        *error = QStringLiteral("cannot set up TLS: ") + reasonOf(takeOpenSslError());
        return nullptr;
    }
    std::unique_ptr<TlsContext> tls(new TlsContext(raw));
    SSL_CTX_set_min_proto_version(raw, TLS1_2_VERSION);
    // A client that drops the connection without close_notify ends its sending like a
    // plain one does; HTTP's own lengths tell a whole request from a cut one.
    SSL_CTX_set_options(raw, SSL_OP_NO_RENEGOTIATION | SSL_OP_IGNORE_UNEXPECTED_EOF);
    // Partial writes, from an output buffer that may move between retries; idle
    // connections give their read and write buffers back.
    SSL_CTX_set_mode(raw, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                              SSL_MODE_RELEASE_BUFFERS);
    bool passphraseAsked = false;
    SSL_CTX_set_default_passwd_cb(raw, noPassphrase);
    SSL_CTX_set_default_passwd_cb_userdata(raw, &passphraseAsked);

    const QByteArray certificatePath = QFile::encodeName(certificateFile);
    const QByteArray keyPath = QFile::encodeName(keyFile);
    if (SSL_CTX_use_certificate_chain_file(raw, certificatePath.constData()) != 1) {
        *error = QStringLiteral("the certificate file %1 holds no usable PEM certificate (%2)")
                     .arg(certificateFile, reasonOf(takeOpenSslError()));
        return nullptr;
    }
    const bool keyLoaded =
        SSL_CTX_use_PrivateKey_file(raw, keyPath.constData(), SSL_FILETYPE_PEM) == 1;
    SSL_CTX_set_default_passwd_cb_userdata(raw, nullptr);
    const unsigned long keyError = keyLoaded ? 0 : takeOpenSslError();
    if (passphraseAsked) {
        *error = QStringLiteral(
                     "the key file %1 is protected by a passphrase, which vidi-server "
                     "cannot be given: store the key without one")
                     .arg(keyFile);
        return nullptr;
    }
    if ((!keyLoaded && ERR_GET_REASON(keyError) == X509_R_KEY_VALUES_MISMATCH) ||
        (keyLoaded && SSL_CTX_check_private_key(raw) != 1)) {
        ERR_clear_error();
        *error = QStringLiteral("the key in %1 does not belong to the certificate in %2")
                     .arg(keyFile, certificateFile);
        return nullptr;
    }
    if (!keyLoaded) {
        *error = QStringLiteral("the key file %1 holds no usable PEM private key (%2)")
                     .arg(keyFile, reasonOf(keyError));
        return nullptr;
    }
    return tls;
}

QString TlsContext::validityWarning() const {
    const X509* certificate = SSL_CTX_get0_certificate(context_);
    if (!certificate) return {};
    if (X509_cmp_current_time(X509_get0_notAfter(certificate)) < 0) {
        return QStringLiteral("the TLS certificate has expired: clients will refuse it");
    }
    if (X509_cmp_current_time(X509_get0_notBefore(certificate)) > 0) {
        return QStringLiteral("the TLS certificate is not valid yet: clients will refuse it");
    }
    return {};
}

std::unique_ptr<Transport> TlsContext::wrap(int fd) const {
    SSL* ssl = SSL_new(context_);
    if (!ssl) {
        ERR_clear_error();
        return nullptr;
    }
    auto transport = std::make_unique<TlsTransport>(ssl);
    if (SSL_set_fd(ssl, fd) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    SSL_set_accept_state(ssl);
    return transport;
}
