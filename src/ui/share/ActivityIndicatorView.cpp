/*
 * Draws a twelve-spoke spinner: a timer advances step_ every 80 ms and repaints, and paintEvent
 * shades each spoke by how far it trails the current step. Start and stop change the timer and the
 * visibility together, so isAnimating, which reads the timer, matches whether the view is shown.
 */
#include "ui/share/ActivityIndicatorView.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kSpokes = 12;
constexpr int kStepMilliseconds = 80;
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget* parent)
    : QWidget(parent), style_(style), timer_(new QTimer(this)) {
    const int side = style == Style::WhiteLarge ? 37 : 20;
    setFixedSize(side, side);
    // Clicks pass through to the widgets under the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setInterval(kStepMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
        update();
    });
    hide();
}

void ActivityIndicatorView::startAnimating() {
    timer_->start();
    show();
}

void ActivityIndicatorView::stopAnimating() {
    timer_->stop();
    hide();
}

bool ActivityIndicatorView::isAnimating() const {
    return timer_->isActive();
}

void ActivityIndicatorView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = style_ == Style::Gray ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white);
    const qreal side = width();
    QPen pen;
    pen.setWidthF(side / 10.0);
    pen.setCapStyle(Qt::RoundCap);
    painter.translate(side / 2.0, side / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is the brightest; the ones behind it fade out.
        const int age = (step_ - i + kSpokes) % kSpokes;
        QColor colour = base;
        // Example: with step_ 3 and i 5, age is (3-5+12)%12 = 10 and alpha is 1-0.75*10/12 =
        // 0.375; the faintest spoke (age 11) keeps about 0.31.
        colour.setAlphaF(1.0 - 0.75 * age / kSpokes);
        pen.setColor(colour);
        painter.setPen(pen);
        // Each spoke runs outward from 25% to 45% of the side, drawn at the top and then rotated
        // 30 degrees for the next.
        painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        painter.rotate(360.0 / kSpokes);
    }
}
