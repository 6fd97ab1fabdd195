/*
 * A QLabel that paints its text itself through platform::TextMeasure::drawText, using the stored
 * font, break mode and line limit, in the palette's window-text colour. Each setter stores its
 * value and repaints, and the font setter also keeps QWidget::font() in step.
 */
#include "ui/text/LineBreakLabel.h"

#include <QPainter>

LineBreakLabel::LineBreakLabel(QWidget* parent, const platform::TextFont& font)
    : QLabel(parent), textFont_(font) {
    // Plain text stops the label from reading markup in link or message text.
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    applyFont();
}

void LineBreakLabel::setTextFont(const platform::TextFont& font) {
    textFont_ = font;
    applyFont();
    update();
}

void LineBreakLabel::applyFont() {
    // Labels usually inherit this very font from their parent; setting it again would
    // only cost a font resolution per label.
    const QFont wanted = textFont_.toQFont();
    if (font() != wanted) setFont(wanted);
}

void LineBreakLabel::setLineBreakMode(platform::LineBreakMode mode) {
    lineBreakMode_ = mode;
    update();
}

void LineBreakLabel::setNumberOfLines(int lines) {
    numberOfLines_ = lines;
    update();
}

QColor LineBreakLabel::textColor() const {
    return palette().color(QPalette::WindowText);
}

void LineBreakLabel::setTextColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    // setPalette repaints the widget by itself, so no update() call is needed here.
    setPalette(colours);
}

void LineBreakLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(textColor());
    platform::TextMeasure::drawText(painter, contentsRect(), text(), textFont_, lineBreakMode_,
                                    numberOfLines_);
}
