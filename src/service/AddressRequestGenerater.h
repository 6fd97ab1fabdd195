#pragma once

#include <QNetworkRequest>
#include <QString>

// Addresses of vidi's backup service, and requests for outside addresses.
//
// Every internal address is the service base address, one action's path and query, then the
// common suffix "&sn=<device id>&ver=<app version>&os=<system version>&src=<source tag>".
// No value is percent-encoded here: the push token comes encoded from its caller and the
// record id is inserted as the service gave it. Nothing is validated: a text that is not an
// address gives a request with an invalid URL, which the connection handler refuses to start.
class AddressRequestGenerater {
public:
    AddressRequestGenerater() = delete;

    // The name of the setting (environment variable) that overrides the base address.
    static constexpr const char* kServiceSetting = "VIDI_SERVICE_URL";
    // The built-in base address.
    static constexpr const char* kDefaultHostAddress = "http://127.0.0.1:8080";

    // The service base address: scheme and host (and port), without a trailing slash. The
    // --service flag wins over VIDI_SERVICE_URL, which wins over kDefaultHostAddress.
    // Also the address recommended to friends.
    static QString hostAddress();
    // Sets the base address from a command-line flag; an empty text clears the override.
    static void setHostAddress(const QString& address);

    // Why a text cannot be the service base address, empty when it can. A base address is
    // an http:// or https:// address with a host and at most a port and a trailing "/":
    // no path, query or fragment (every request appends its own), and no user name or
    // password (never sent, and never to be echoed in an error line).
    static QString hostAddressProblem(const QString& address);

    // The address as an error line may show it: as given, or without its user part when it
    // has one (a password is never printed).
    static QString printableAddress(const QString& address);

    static QString getAppVersion();  // "iphone-1.0.2"
    static QString getSourceTag();   // "mivora_dl"
    static QString getDeviedID();    // the per-installation identifier (platform::Device)

    // The complete internal address for pathAndQuery (which starts with "/").
    static QString composeInternalURL(const QString& pathAndQuery);
    // The same, with another device's id in "sn".
    static QString composeInternalURL(const QString& pathAndQuery, const QString& deviceId);

    // A GET request for the composed internal address; logs the address with "<hidden>" in
    // place of the device id (the recovery code).
    static QNetworkRequest getInternalRequest(const QString& pathAndQuery);

    // A request for an outside address; "http://" is put in front unless the text holds it
    // somewhere (in any case). Logs the address as given.
    static QNetworkRequest getExternalRequest(const QString& address);

    // Activation; pushToken is already percent-encoded, or empty.
    static QNetworkRequest getActiveApplicationRequest(const QString& pushToken);

    // Upload of deals: the address only; the connection handler makes it a POST with the
    // deals in the body.
    static QNetworkRequest getAddRecordRequest();

    // Marks the deal with the service's record id used (state 10000) or not used.
    static QNetworkRequest getMarkUsedRequest(const QString& recordId, int state);

    // Tells the service the deal's current state.
    static QNetworkRequest getChanageStateRequest(const QString& recordId, int state);

    // One page of the records backed up under deviceId (this device's or a recovery code's):
    // at most limit of them, those whose record id is above after ("0" for the first page,
    // then the previous answer's "next"). Not logged: the device id is a recovery code.
    static QNetworkRequest getListRecordsRequest(const QString& deviceId, const QString& after,
                                                 int limit);
};
