#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace platform {
class Image;
struct Notification;
}

class QWidget;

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
    // The integer at the start of text, read the way the phone platform reads a string's
    // integer value: leading white space, an optional sign, then the decimal digits up to
    // the first other character; 0 when there are none. Saturates at the int range.
    static int intValue(QStringView text);

    // Whether number is a resident identity number: 15 characters (the older form, no
    // check character) or 18 (GB 11643-1999); the first two are one of the 35 region
    // codes; the birth date (YYMMDD at 7-12, or YYYYMMDD at 7-14) is a real day, February 29
    // only in a leap year (a two-digit year divisible by 4 counts as one). The 18-character
    // form must be decimal digits except that the 18th may be "x" or "X", which is the
    // ISO 7064 MOD 11-2 check character of the first 17 ("x" or "X" standing for 10). The
    // 15-character form is judged by its region and date alone, the date fields read as
    // intValue() reads them, so its other characters may be anything.
    static bool verifyIdNumber(const QString& number);

    // Whether number looks like a mainland mobile number: with every "+" and "-" removed,
    // at least 11 characters remain and the first of the last 11 is "1". Nothing else is
    // checked. A null string gives false.
    static bool varifyPhoneNo(const QString& number);

    // The keyed check value of text: MD5 (32 lower-case hexadecimal digits) of its UTF-8
    // bytes up to the first NUL, each byte combined by exclusive or with one byte derived
    // from the key. The key is the setting kCrcKeySetting (a command-line flag or the
    // environment variable VIDI_CRC_KEY; 10 ASCII characters by default); it is never
    // logged. The empty text gives the MD5 of no bytes.
    static QString getCrcValue(const QString& text);
    static constexpr char kCrcKeySetting[] = "VIDI_CRC_KEY";

    // text with the five XML entities decoded, in this order: "&lt;", "&gt;", "&quot;",
    // "&apos;", then "&amp;" (so "&amp;lt;" ends as "&lt;"). Other entities stay as they are.
    static QString decodeXMLString(const QString& text);

    // (vidi_ui) The height a label width points wide needs for text in "Helvetica" at
    // fontSize, word wrap, as many lines as it takes.
    static qreal getContentLableHeight(const QString& text, int width, qreal fontSize);

    // (vidi_ui) The width text needs unwrapped in "Helvetica" at 17 points (the widest of
    // its lines when it holds line feeds).
    static qreal getContentLableWidth(const QString& text);

    // (vidi_ui) Centres a and b side by side, 20 points apart, across the width of the
    // application frame (platform::Screen): a.x = (width - a.width - b.width - 20) / 2
    // truncated toward zero, b.x = a.x + a.width + 20. Their y and sizes are kept. A null
    // view leaves both unchanged.
    static void arrangeHorizontalView(QWidget* a, QWidget* b);

    // (vidi_ui) (frame.width - subFrameWidth) / 2: the offset from frame's left edge that
    // centres subFrameWidth inside it.
    static qreal getXInFrame(const QRectF& frame, qreal subFrameWidth);

    // --- View helpers (vidi_ui) -------------------------------------------------------
    // The height of text in "Helvetica" at 15 points wrapped at width with character
    // wrap, at most 999.
    static qreal getTextViewHeight(const QString& text, qreal width);

    // Spreads buttons in order across frame with equal gaps: the free space is frame's
    // width truncated to whole points minus each button's width in turn (truncating after
    // each step), the gap is that divided by (count + 1) truncated toward zero; the first
    // button's x becomes frame.x + gap, each next one's x the previous x + its width + gap.
    // y, widths and heights are kept. No buttons: nothing happens. Null entries are
    // skipped (neither counted nor moved).
    static void arrangeButtonInFrame(const QRectF& frame, const QList<QWidget*>& buttons);

    // image drawn stretched into a new transparent bitmap of size (points) at the
    // device's scale. Null for an empty size.
    static platform::Image resizeImage(const platform::Image& image, const QSizeF& size);

    // Makes image view's background, stretched over the whole view and following its size,
    // under whatever the view paints itself (for a scroll area: under its viewport's
    // content). It is painted by a small event filter owned by the view, so the view's
    // palette, style sheet and paint code stay untouched. A second call replaces the
    // image; a null image removes the background. A null view does nothing.
    static void drawBackground(QWidget* view, const platform::Image& image);

    // Removes every child widget of view (a snapshot of them, taken first) from it and
    // deletes them once control returns to the event loop; keep no plain pointers to
    // them. For a scroll area, the children of its viewport (its content) are removed. A
    // null view or one without child widgets is left alone.
    static void removeAllSubviews(QWidget* view);
};
