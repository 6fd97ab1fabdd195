#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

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

    // --- Checks and measuring helpers -------------------------------------------------

    // --- View helpers (vidi_ui) -------------------------------------------------------
};
