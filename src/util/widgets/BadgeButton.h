#pragma once

#include <QPointer>
#include <QString>

#include "util/widgets/CustomButton.h"
#include "util/widgets/CustomizeControl.h"

// A button that can show a small floating badge with a short text (one to three
// characters) over its upper right corner. The badge lives beside the button, in the
// button's parent: its right edge on the button's right edge, its top kBadgeRise points
// above the button's top. Made by init() (the control factory's grouped button).
class BadgeButton : public CustomButton {
    Q_OBJECT
public:
    static constexpr int kBadgeRise = 6;

    // Prefer init(); the factory uses this.
    explicit BadgeButton(QWidget* parent = nullptr);
    ~BadgeButton() override;  // takes its badge away

    // The grouped button CustomizeControl::getCustomizedGroupedButton makes from the same
    // arguments; the caller owns it.
    static BadgeButton* init(QObject* target, CustomizeControl::Action action, const QString& title,
                             int position);

    // The badge shown now, or nullptr.
    CustomButton* badge() const { return badge_; }

    // Replaces the badge by one showing text (CustomizeControl::getFloatBadgeButton).
    // Without a parent, or for a text that gives no badge (empty, four characters or
    // more), no badge is shown afterwards.
    void showBadgeText(const QString& text);

    // Removes and deletes the badge; nothing when there is none.
    void hideBadge();

private:
    QPointer<CustomButton> badge_;
};
