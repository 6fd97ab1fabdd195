#pragma once

#include <QLabel>

#include "platform/widgets/TextMeasure.h"

// A QLabel that draws its plain text the way platform::TextMeasure measures it: in a
// TextFont, broken into lines by a line-break mode at the label's width, at most
// numberOfLines lines (0: as many as the label's height shows). Its background is clear.
// The linked-text view places these so that what is drawn is what was measured.
class LineBreakLabel : public QLabel {
    Q_OBJECT
public:
    explicit LineBreakLabel(
        QWidget* parent = nullptr,
        const platform::TextFont& font = platform::TextFont::systemFontOfSize(17));

    const platform::TextFont& textFont() const { return textFont_; }
    void setTextFont(const platform::TextFont& font);  // also sets QWidget::font()

    platform::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(platform::LineBreakMode mode);

    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);

    // The colour of the text (the palette's window-text colour).
    QColor textColor() const;
    void setTextColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyFont();

    platform::TextFont textFont_;
    platform::LineBreakMode lineBreakMode_ = platform::LineBreakMode::WordWrap;
    int numberOfLines_ = 1;
};
