#pragma once

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

// A plain-text editor that gives a pasted text back as it was pasted. The editor's document
// keeps every line as a block of its own, so toPlainText() cannot say whether a line ended
// in CR, LF or CR LF, and it writes no-break spaces and U+2028 as spaces and line feeds.
// text() keeps those characters, and writes each line break that came in with a paste as
// it came; a line break typed here is a line feed.
class PastedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PastedTextEdit(QWidget* parent = nullptr);

    // The text, with the pasted line breaks as they were pasted.
    QString text() const;

    // Replaces the selection by text, as a paste does, and leaves the cursor after it.
    void insertPastedText(const QString& text);

protected:
    // A paste from the clipboard or a drop: the text keeps its line breaks.
    void insertFromMimeData(const QMimeData* source) override;
};
