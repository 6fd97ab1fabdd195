/*
 * Keeps at most one floating badge per button: a factory-made button placed in the same parent,
 * tracked by a QPointer, and deleted when it is replaced or when the button is destroyed.
 */
#include "util/widgets/BadgeButton.h"

BadgeButton::BadgeButton(QWidget* parent) : CustomButton(parent) {}

BadgeButton::~BadgeButton() {
    hideBadge();
}

BadgeButton* BadgeButton::init(QObject* target, CustomizeControl::Action action,
                               const QString& title, int position) {
    return CustomizeControl::getCustomizedGroupedButton(target, std::move(action), title, position);
}

void BadgeButton::showBadgeText(const QString& text) {
    hideBadge();
    QWidget* superview = parentWidget();
    if (!superview) return;
    CustomButton* badge = CustomizeControl::getFloatBadgeButton(text);
    if (!badge) return;
    badge->setParent(superview);
    badge->move(x() + width() - badge->width(), y() - kBadgeRise);
    badge->show();
    badge->raise();
    badge_ = badge;
}

void BadgeButton::hideBadge() {
    // The QPointer turns null if the badge was destroyed elsewhere, so this delete then does
    // nothing.
    delete badge_.data();
    badge_ = nullptr;
}
