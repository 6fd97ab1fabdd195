#include "platform/widgets/NavigationItem.h"

#include "platform/widgets/ViewController.h"

namespace platform {

NavigationItem::NavigationItem(ViewController* owner) : QObject(owner), owner_(owner) {}

NavigationItem::~NavigationItem() {
    // The bar may hold the items as its children right now; deleting them here takes
    // them out of it too.
    delete left_.data();
    delete right_.data();
}

void NavigationItem::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    Q_EMIT changed();
}

void NavigationItem::setLeftItem(QWidget* item) {
    replace(left_, item);
}

void NavigationItem::setRightItem(QWidget* item) {
    replace(right_, item);
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (hides == hidesBackButton_) return;
    hidesBackButton_ = hides;
    Q_EMIT changed();
}

void NavigationItem::replace(QPointer<QWidget>& side, QWidget* item) {
    if (item == side) return;
    if (side) {
        side->hide();
        side->deleteLater();
    }
    side = item;
    if (item) {
        // Kept hidden inside the screen until a bar shows it.
        item->hide();
        item->setParent(owner_);
    }
    Q_EMIT changed();
}

}  // namespace platform
