#pragma once

#include <QSslConfiguration>
#include <QString>

#include <optional>

// The server side of TLS: the certificate chain and the private key read from PEM files, as
// "--tls-cert" and "--tls-key" name them. Null, with the reason in *error, when a file cannot
// be read or holds no certificate or no usable key (RSA or EC, not encrypted). A key that
// belongs to another certificate shows only when clients fail their handshakes.
std::optional<QSslConfiguration> loadTlsFiles(const QString& certificateFile,
                                              const QString& keyFile, QString* error);
