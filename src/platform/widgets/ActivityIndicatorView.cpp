/*
 * Draws a twelve-spoke spinner whose darkest spoke advances on each timer tick. The timer runs
 * only while the view is both animating and visible; show and hide events start and stop it.
 */
#include "platform/widgets/ActivityIndicatorView.h"

#include <QPainter>

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget* parent)
    : QWidget(parent), style_(style) {
    const int side = style == Style::WhiteLarge ? kLargeSize : kSize;
    resize(side, side);
    // Clicks pass through to whatever lies beneath the indicator.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(kStepMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &ActivityIndicatorView::advance);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    // While hidden, only the flag is set; showEvent() starts the timer later.
    if (isVisible()) timer_.start();
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    timer_.stop();
    update();
}

void ActivityIndicatorView::advance() {
    step_ = (step_ + 1) % kSpokes;
    update();
}

void ActivityIndicatorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (animating_) timer_.start();
}

void ActivityIndicatorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen;
    pen.setWidthF(side / 10.0);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The darkest spoke is the current step; the ones behind it fade out.
        const int behind = (step_ - i + kSpokes) % kSpokes;
        QColor shade = style_ == Style::Gray ? QColor(Qt::darkGray) : QColor(Qt::white);
        // For step 3, spoke 1 is 2 behind and gets alpha 1 - 2/12 * 0.85, about 0.86, while spoke
        // 4 is 11 behind, about 0.22. When stopped, every spoke is drawn at 0.5.
        shade.setAlphaF(animating_ ? 1.0 - behind / qreal(kSpokes) * 0.85 : 0.5);
        pen.setColor(shade);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 / kSpokes * i);
        painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        painter.restore();
    }
}

}  // namespace platform
