#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/widgets/Dialog.h"
#include "platform/WeakDelegate.h"

namespace platform {

class AlertDelegate;

// A question over the whole window: a title, a message and buttons. Showing it does not
// wait: show() returns at once and the answer comes later, through the delegate, when a
// button is pressed; the alert then closes and deletes itself.
//
// Buttons are numbered as the phone platform numbers them: the cancel button is 0 when
// there is one, the other buttons follow in the given order. On a keyboard, Escape presses
// the cancel button and Return the first other button (the cancel button when there is no
// other).
//
// Tests find shown alerts with visibleAlerts() and answer them with
// pressButtonWithTitle(), which clicks the real button.
class Alert : public Dialog {
    Q_OBJECT
public:
    // An empty cancelButtonTitle means no cancel button. delegate may be null.
    Alert(const QString& title, const QString& message, AlertDelegate* delegate,
          const QString& cancelButtonTitle, const QStringList& otherButtonTitles,
          QObject* parent = nullptr);
    ~Alert() override;

    QString title() const { return title_; }
    QString message() const { return message_; }
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    // Empty for an index that names no button.
    QString buttonTitleAtIndex(int index) const { return buttonTitles_.value(index); }
    // 0, or -1 without a cancel button.
    int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }

    // Shows the alert over the application's window (Overlay::applicationWindow(); a
    // window of its own when there is none). From then on the alert owns itself: it is
    // deleted after its answer, or with the window. A second call does nothing.
    // isVisible(), widget() and pressButtonWithTitle() come from Dialog.
    void show();

    // The alerts on screen, oldest first.
    static QList<Alert*> visibleAlerts();

private:
    void tellDelegate(int index) override;

    QString title_;
    QString message_;
    QStringList buttonTitles_;
    bool hasCancel_;
    WeakDelegate<AlertDelegate> delegate_;
};

}  // namespace platform
