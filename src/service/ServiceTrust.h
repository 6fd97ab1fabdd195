#pragma once

#include <QString>

// Which certificates an https:// service address must chain to: the system's, plus those of
// the PEM file the setting VIDI_CA_FILE names (for a self-hosted service with its own CA).
// Certificates are always verified; nothing here turns that off.
class ServiceTrust {
public:
    ServiceTrust() = delete;

    static constexpr const char* kCaFileSetting = "VIDI_CA_FILE";

    // Adds the certificates of the file the setting names to those every transfer started
    // afterwards trusts (the shared access manager's open connections are dropped). Needs
    // the QCoreApplication. True without a setting. False, with the reason in *error and nothing
    // changed, when the file cannot be read or holds no PEM certificate.
    static bool apply(QString* error);
};
