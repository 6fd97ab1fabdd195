#pragma once

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

// "撤销" at the bottom of the window for a few seconds after a deal was deleted: pressing
// it runs the undo once and the button goes; otherwise it goes by itself. One offer at a
// time: a newer deletion replaces the older offer, which can then no longer be undone.
class UndoButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kShownMilliseconds = 5000;
    static constexpr char kTitle[] = "撤销";

    // Shows the offer over window (nothing without a window).
    static void offer(QWidget* window, std::function<void()> undo);
    // The offer on screen, or nullptr.
    static UndoButton* current();

    // The time is up: the button goes without undoing.
    void expire();

private:
    UndoButton(QWidget* window, std::function<void()> undo);
    void place();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::function<void()> undo_;
    QTimer timer_;
};
