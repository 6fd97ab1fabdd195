#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace platform {
struct Notification;
}

// Class-level helpers shared by every layer. One header; the implementation is split by
// topic (GeneralTool*.cpp). The view helpers are compiled into vidi_ui only.
class GeneralTool {
public:
    GeneralTool() = delete;

    // --- The notice -------------------------------------------------------------------
    // Tells the user a short result. The UI installs a presenter at start-up that shows
    // the text over the current screen; with none (CLI, core tests) the text is logged.
    static void showAlertViewWithTitle(const QString& title);
    using NoticePresenter = std::function<void(const QString& title)>;
    static void setNoticePresenter(NoticePresenter presenter);  // empty: log only

    // --- Digests ----------------------------------------------------------------------
    // MD5 (RFC 1321) as 32 lower-case hexadecimal digits: of the text's UTF-8 bytes up to
    // its first NUL, and of exactly len bytes.
    static QString md5encode(const QString& text);
    static QString md5encodeString(const char* bytes, qsizetype len);

    // --- Error hooks ------------------------------------------------------------------
    // Mark where errors of each kind are found; they do nothing.
    static void processAsNetworkError() {}
    static void processAsServerError() {}
    static void processAsClientError() {}
    static void processAsSkinError() {}

    // --- Service helpers --------------------------------------------------------------
    // JSON nested deeper than this many arrays and objects is neither read nor written.
    static constexpr int kJsonMaxDepth = 512;

    // Judges the service's answer carried by a "ConnectionHandlerFinishLoading" notification.
    // Gives the answer object when its bytes are UTF-8 JSON whose top level is an object with
    // "result" exactly the text "ok"; null otherwise. Logs the answer text; logs a warning
    // for missing bytes and for an "err" answer, and calls processAsServerError() when an
    // "err" answer has no numeric "errtype".
    static std::optional<nlohmann::ordered_json> convertNotificationToDictionary(
        const platform::Notification& notification);

    // The compact UTF-8 JSON text of an array or object: keys in their own order, only the
    // quotation mark, the backslash and control characters escaped, every other character
    // written as itself. Null for any other top level and for what JSON cannot express
    // (NaN or infinite numbers, binary values, invalid UTF-8 in a text, nesting deeper than
    // kJsonMaxDepth).
    static std::optional<QByteArray> convertObjectToJsonData(const nlohmann::ordered_json& object);

    // The JSON value in utf8; null for anything that is not exactly one well-formed UTF-8 JSON
    // value, and for nesting deeper than kJsonMaxDepth.
    static std::optional<nlohmann::ordered_json> convertJsonDataToObject(const QByteArray& utf8);

    // Percent-encodes text (as UTF-8, upper-case hexadecimal) for use as a query value:
    // letters, digits and - _ . ! ~ * ' ( ) ; / ? : @ = + $ , stay as they are, "&" becomes
    // "%26", everything else (blank, %, #, non-ASCII, ...) is encoded.
    static QString encodeAsURIComponent(const QString& text);

    // Replaces every %XX escape by its byte and reads the result as UTF-8; null when the
    // bytes are not valid UTF-8. A "%" that does not start an escape is kept as it is.
    static std::optional<QString> decodeFromURLComponent(const QString& text);

    // The operating system's version text (platform::Device::systemVersion()).
    static QString getSystemVersion();

    // --- Checks and measuring helpers -------------------------------------------------

    // --- View helpers (vidi_ui) -------------------------------------------------------
};
