#include "ui/text/LineBreakLabel.h"

#include <QPainter>

LineBreakLabel::LineBreakLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    setFont(textFont_.toQFont());
}

void LineBreakLabel::setTextFont(const platform::TextFont& font) {
    textFont_ = font;
    setFont(font.toQFont());
    update();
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
    setPalette(colours);
}

void LineBreakLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(textColor());
    platform::TextMeasure::drawText(painter, contentsRect(), text(), textFont_, lineBreakMode_,
                                    numberOfLines_);
}
