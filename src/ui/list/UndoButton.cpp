/*
 * Shows a timed undo button over a window, and keeps at most one offer current at a time. offer()
 * expires any current button before creating a new one. Each button either runs its undo once on a
 * click or goes when its single-shot timer fires, then schedules its own deletion. A filter on the
 * window keeps the button centred near the bottom edge.
 */
#include "ui/list/UndoButton.h"

#include <QEvent>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 36;
constexpr int kBottomMargin = 48;

// A function-local static, so the current offer is shared across calls; QPointer turns null once
// the button is deleted.
QPointer<UndoButton>& shown() {
    static QPointer<UndoButton> button;
    return button;
}

}  // namespace

void UndoButton::offer(QWidget* window, std::function<void()> undo) {
    if (!window) return;
    if (UndoButton* old = shown()) old->expire();
    shown() = new UndoButton(window, std::move(undo));
}

UndoButton* UndoButton::current() {
    return shown();
}

UndoButton::UndoButton(QWidget* window, std::function<void()> undo)
    : QPushButton(QString::fromUtf8(kTitle), window), undo_(std::move(undo)) {
    setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(0, 0, 0, 204); color: white; border: none; "
                       "border-radius: 8px; font-size: 16px; }"));
    connect(this, &QPushButton::clicked, this, [this] {
        // Moved out before expire() clears undo_ and schedules deletion, so the undo runs at most
        // once and still runs afterwards.
        const std::function<void()> undo = std::move(undo_);
        expire();
        if (undo) undo();
    });
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &UndoButton::expire);
    timer_.start(kShownMilliseconds);
    window->installEventFilter(this);  // follows the window's size
    place();
    show();
    raise();
}

void UndoButton::expire() {
    // Only the current offer clears the slot, so a late expire() on an older button never forgets
    // a newer one.
    if (shown() == this) shown() = nullptr;
    timer_.stop();
    undo_ = nullptr;
    hide();
    deleteLater();
}

void UndoButton::place() {
    const QWidget* window = parentWidget();
    setGeometry((window->width() - kWidth) / 2, window->height() - kBottomMargin - kHeight, kWidth,
                kHeight);
}

bool UndoButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QPushButton::eventFilter(watched, event);
}
