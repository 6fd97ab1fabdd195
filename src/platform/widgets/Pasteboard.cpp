/*
 * Reads and writes plain text on the application clipboard through QGuiApplication::clipboard(),
 * and tells a clipboard with no text apart from one holding empty text.
 */
#include "platform/widgets/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

std::optional<QString> Pasteboard::string() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

void Pasteboard::setString(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace platform
