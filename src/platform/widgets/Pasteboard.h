#pragma once

#include <QString>

#include <optional>

namespace platform {

// The general pasteboard: the system clipboard's text.
class Pasteboard {
public:
    Pasteboard() = delete;

    // The clipboard's text, or std::nullopt when it holds no text (empty, or only an
    // image, say). A text that is present but empty reads as an empty string.
    static std::optional<QString> string();

    // Replaces the clipboard's content with the text.
    static void setString(const QString& text);
};

}  // namespace platform
