#include "ui/entry/PastedTextEdit.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextCursor>

#include <utility>

namespace {

// The line break that ends the block before the one that carries it.
class LineBreak : public QTextBlockUserData {
public:
    explicit LineBreak(QString text) : text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The line breaks of text in order, as the document cuts lines: CR LF as one, then a
// lone CR, LF or paragraph separator each.
QStringList lineBreaks(const QString& text) {
    QStringList breaks;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            breaks << QStringLiteral("\r\n");
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
            breaks << QString(c);
        }
    }
    return breaks;
}

QString breakBefore(const QTextBlock& block) {
    const auto* lineBreak = static_cast<const LineBreak*>(block.userData());
    return lineBreak ? lineBreak->text() : QStringLiteral("\n");
}

}  // namespace

PastedTextEdit::PastedTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

QString PastedTextEdit::text() const {
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) text += breakBefore(block);
        text += block.text();
    }
    return text;
}

void PastedTextEdit::insertPastedText(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // The block where the text goes in keeps the break before it; each new block gets the
    // break of the pasted text that made it.
    const int first = cursor.blockNumber();
    const QString kept = breakBefore(cursor.block());
    const bool keptIsPasted = cursor.block().userData() != nullptr;
    cursor.insertText(text);
    const QStringList breaks = lineBreaks(text);
    QTextDocument* doc = document();
    doc->findBlockByNumber(first).setUserData(keptIsPasted ? new LineBreak(kept) : nullptr);
    for (qsizetype k = 0; k < breaks.size(); ++k) {
        QTextBlock block = doc->findBlockByNumber(first + static_cast<int>(k) + 1);
        if (block.isValid()) block.setUserData(new LineBreak(breaks.at(k)));
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void PastedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    insertPastedText(source->text());
    ensureCursorVisible();
}
