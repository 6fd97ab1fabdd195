#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

// Helpers shared by every layer, the implementation split by topic (GeneralTool*.cpp).
// This header declares the non-visual ones (vidi_util). The measuring and view helpers are
// declared by util/widgets/GeneralToolView.h, and the reader of the service's answer
// notification by service/GeneralToolNotification.h, each beside the code it needs.
namespace GeneralTool {

// --- The notice -------------------------------------------------------------------
// Tells the user a short result. The UI installs a presenter at start-up that shows
// the text over the current screen; with none (CLI, core tests) the text is logged.
void showAlertViewWithTitle(const QString& title);
using NoticePresenter = std::function<void(const QString& title)>;
void setNoticePresenter(NoticePresenter presenter);  // empty: log only

// --- Digests ----------------------------------------------------------------------
// MD5 (RFC 1321) as 32 lower-case hexadecimal digits: of the text's UTF-8 bytes up to
// its first NUL, and of exactly len bytes.
QString md5encode(const QString& text);
QString md5encodeString(const char* bytes, qsizetype len);

// --- Error hooks ------------------------------------------------------------------
// Mark where errors of each kind are found; they do nothing.
inline void processAsNetworkError() {}
inline void processAsServerError() {}
inline void processAsClientError() {}
inline void processAsSkinError() {}

// --- Service helpers --------------------------------------------------------------
// JSON nested deeper than this many arrays and objects is neither read nor written.
inline constexpr int kJsonMaxDepth = 512;

// The compact UTF-8 JSON text of an array or object: keys in their own order, only the
// quotation mark, the backslash and control characters escaped, every other character
// written as itself. Null for any other top level and for what JSON cannot express
// (NaN or infinite numbers, binary values, invalid UTF-8 in a text, nesting deeper than
// kJsonMaxDepth).
std::optional<QByteArray> convertObjectToJsonData(const nlohmann::ordered_json& object);

// The JSON value in utf8; null for anything that is not exactly one well-formed UTF-8 JSON
// value, and for nesting deeper than kJsonMaxDepth.
std::optional<nlohmann::ordered_json> convertJsonDataToObject(const QByteArray& utf8);

// Percent-encodes text (as UTF-8, upper-case hexadecimal) for use as a query value:
// letters, digits and - _ . ! ~ * ' ( ) ; / ? : @ = + $ , stay as they are, "&" becomes
// "%26", everything else (blank, %, #, non-ASCII, ...) is encoded.
QString encodeAsURIComponent(const QString& text);

// Replaces every %XX escape by its byte and reads the result as UTF-8; null when the
// bytes are not valid UTF-8. A "%" that does not start an escape is kept as it is.
std::optional<QString> decodeFromURLComponent(const QString& text);

// The operating system's version text (platform::Device::systemVersion()).
QString getSystemVersion();

// --- Checks ---------------------------------------------------------------------
// The integer at the start of text, read the way the phone platform reads a string's
// integer value: leading white space, an optional sign, then the decimal digits up to
// the first other character; 0 when there are none. Saturates at the int range.
int intValue(QStringView text);

// Whether number is a resident identity number: 15 characters (the older form, no
// check character) or 18 (GB 11643-1999); the first two are one of the 35 region
// codes; the birth date (YYMMDD at 7-12, or YYYYMMDD at 7-14) is a real day, February 29
// only in a leap year (a two-digit year divisible by 4 counts as one). The 18-character
// form must be decimal digits except that the 18th may be "x" or "X", which is the
// ISO 7064 MOD 11-2 check character of the first 17 ("x" or "X" standing for 10). The
// 15-character form is judged by its region and date alone, the date fields read as
// intValue() reads them, so its other characters may be anything.
bool verifyIdNumber(const QString& number);

// Whether number looks like a mainland mobile number: with every "+" and "-" removed,
// at least 11 characters remain and the first of the last 11 is "1". Nothing else is
// checked. A null string gives false.
bool varifyPhoneNo(const QString& number);

// The keyed check value of text: MD5 (32 lower-case hexadecimal digits) of its UTF-8
// bytes up to the first NUL, each byte combined by exclusive or with one byte derived
// from the key. The key is the setting kCrcKeySetting (a command-line flag or the
// environment variable VIDI_CRC_KEY; 10 ASCII characters by default); it is never
// logged. The empty text gives the MD5 of no bytes.
QString getCrcValue(const QString& text);
inline constexpr char kCrcKeySetting[] = "VIDI_CRC_KEY";

// text with the five XML entities decoded, in this order: "&lt;", "&gt;", "&quot;",
// "&apos;", then "&amp;" (so "&amp;lt;" ends as "&lt;"). Other entities stay as they are.
QString decodeXMLString(const QString& text);

}  // namespace GeneralTool
