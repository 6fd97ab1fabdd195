#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace platform {

// Recognises a press held on a widget (or any widget inside it) for a while. Presses come
// as mouse events; a finger on a touch screen arrives the same way, as the mouse events
// Qt makes of touches. The action is called when the press has lasted
// minimumPressDuration() (state Began), when it moves after that (Changed), and when it
// ends (Ended). Moving further than allowableMovement() before that time makes the press
// no long press: nothing is reported. The recognizer watches the press to its end
// wherever the mouse goes, without taking events from anyone, except that a recognised
// long press cancels the press it grew from (platform::cancelPress on the widget holding
// it), so that a link or button under the finger does not also act on release. Needs the
// application object to exist.
class LongPressRecognizer : public QObject {
    Q_OBJECT
public:
    // The phone platform's values.
    enum class State { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };
    using Action = std::function<void(LongPressRecognizer& recognizer)>;

    static constexpr int kDefaultMinimumPressMilliseconds = 500;
    static constexpr double kDefaultAllowableMovement = 10.0;

    // Attached to view, which owns it. view must not be null.
    LongPressRecognizer(QWidget* view, Action action);

    QWidget* view() const { return view_; }
    State state() const { return state_; }

    int minimumPressDuration() const { return timer_.interval(); }  // milliseconds
    void setMinimumPressDuration(int milliseconds);
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    // Where the press is, in view's coordinates.
    QPointF locationInView() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressed(const QPointF& globalPosition, quint64 timestamp);
    void cancelHeldPress();
    void moved(const QPointF& globalPosition);
    void released();
    void report(State state);
    void reset();

    QPointer<QWidget> view_;
    Action action_;
    QTimer timer_;
    State state_ = State::Possible;
    bool tracking_ = false;
    double allowableMovement_ = kDefaultAllowableMovement;
    QPointF startPosition_;    // global
    QPointF currentPosition_;  // global
    quint64 pressTimestamp_ = 0;
    QPointer<QWidget> holder_;  // the widget that holds the tracked press
    bool cancelling_ = false;
};

}  // namespace platform
