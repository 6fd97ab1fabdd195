#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/widgets/Dialog.h"
#include "platform/WeakDelegate.h"

class QWidget;

namespace platform {

class ActionSheetDelegate;

// A menu of choices that rises from the bottom of a view: a title, then an optional
// destructive button, the other buttons and a cancel button set apart at the bottom.
// Showing it does not wait: the answer comes later through the delegate, by index; the
// sheet then closes and deletes itself.
//
// Buttons are numbered as the phone platform numbers them: the destructive button first
// (0) when there is one, then the other buttons in the given order, then the cancel
// button last. On a keyboard, Escape presses the cancel button.
//
// Tests find shown sheets with visibleActionSheets() and answer them with
// pressButtonWithTitle(), which clicks the real button.
class ActionSheet : public Dialog {
    Q_OBJECT
public:
    // The phone platform's style values; the black ones draw a dark sheet.
    enum class Style { Automatic = -1, Default = 0, BlackTranslucent = 2, BlackOpaque = 1 };

    // Empty cancel or destructive titles mean no such button. delegate may be null.
    ActionSheet(const QString& title, ActionSheetDelegate* delegate,
                const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                const QStringList& otherButtonTitles, QObject* parent = nullptr);
    ~ActionSheet() override;

    QString title() const { return title_; }
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    // Empty for an index that names no button.
    QString buttonTitleAtIndex(int index) const { return buttonTitles_.value(index); }
    // -1 when there is no such button.
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }

    Style actionSheetStyle() const { return style_; }
    void setActionSheetStyle(Style style) { style_ = style; }  // before showing

    // Shows the sheet over the whole of view (nullptr: the application's window). From
    // then on the sheet owns itself: it is deleted after its answer, or with the view.
    // A second call does nothing. isVisible(), widget() and pressButtonWithTitle() come
    // from Dialog.
    void showInView(QWidget* view);

    // The sheets on screen, oldest first.
    static QList<ActionSheet*> visibleActionSheets();

private:
    void tellDelegate(int index) override;

    QString title_;
    QStringList buttonTitles_;
    int destructiveIndex_ = -1;
    int cancelIndex_ = -1;
    Style style_ = Style::Default;
    WeakDelegate<ActionSheetDelegate> delegate_;
};

}  // namespace platform
