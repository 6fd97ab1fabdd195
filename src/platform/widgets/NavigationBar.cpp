/*
 * Draws the navigation bar and arranges a left item, a right item and a centred title in it.
 * showItems() picks the side widgets, using the bar's own back button when the top item has no
 * left widget. It hands widgets that are no longer shown back to the screen in owner_, reparents
 * the new ones into the bar and lays everything out. layoutItems() runs again on every resize,
 * placing the items at the margins and fitting the title between them.
 */
#include "platform/widgets/NavigationBar.h"

#include "platform/widgets/NavigationItem.h"
#include "platform/widgets/ViewController.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace platform {

namespace {

constexpr int kSideMargin = 6;
constexpr int kTitleGap = 4;
// Fill used while no background image is set.
const QColor kPlainColour(0x2d, 0x7d, 0xd2);

QSize itemSize(const QWidget* item) {
    // A widget sized on purpose (a skinned button) keeps that size, like a custom view.
    return item->testAttribute(Qt::WA_Resized) ? item->size() : item->sizeHint();
}

}  // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), backButton_(new QPushButton(this)) {
    setFixedHeight(kHeight);
    title_->setObjectName(QStringLiteral("navigationTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont font = title_->font();
    font.setBold(true);
    font.setPixelSize(19);
    title_->setFont(font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(palette);

    backButton_->setObjectName(QStringLiteral("backButton"));
    backButton_->setFlat(true);
    backButton_->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: 1px solid rgba(255,255,255,150);"
                       " border-radius: 5px; padding: 3px 8px; background: rgba(0,0,0,40); }"
                       "QPushButton:pressed { background: rgba(0,0,0,90); }"));
    // Hidden until showItems() picks it for the left side.
    backButton_->hide();
    connect(backButton_, &QPushButton::clicked, this, &NavigationBar::backButtonClicked);
}

void NavigationBar::setBackgroundImage(const QImage& image) {
    background_ = image;
    update();
}

QString NavigationBar::title() const {
    return title_->text();
}

void NavigationBar::showItems(NavigationItem* top, NavigationItem* previous) {
    QWidget* left = top ? top->leftItem() : nullptr;
    // Example: a screen with no left item, pushed over a screen titled "Mail", gets a back button
    // reading "Mail".
    if (!left && top && previous && !top->hidesBackButton()) {
        const QString back = previous->title();
        backButton_->setText(back.isEmpty() ? QStringLiteral("返回") : back);
        // Sizes the button to its new text before layoutItems() measures it.
        backButton_->adjustSize();
        left = backButton_;
    }
    QWidget* right = top ? top->rightItem() : nullptr;

    // Only widgets leaving the bar are released; a widget that stays, even on the other side, is
    // not hidden and handed back.
    for (QWidget* shown : {left_.data(), right_.data()}) {
        if (shown && shown != left && shown != right) release(shown);
    }
    // Set after the releases above, so leaving items go back to the previous screen rather than
    // the new one.
    owner_ = top ? top->owner() : nullptr;
    left_ = left;
    right_ = right;
    if (left) place(left);
    if (right) place(right);
    title_->setText(top ? top->title() : QString());
    layoutItems();
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_.isNull()) {
        painter.fillRect(rect(), kPlainColour);
    } else {
        // Stretched to the bar's rectangle, so the image's aspect ratio is not kept.
        painter.drawImage(QRectF(rect()), background_);
    }
}

void NavigationBar::resizeEvent(QResizeEvent*) {
    layoutItems();
}

void NavigationBar::place(QWidget* item) {
    // Reparenting hides a widget, so show() must follow.
    if (item->parentWidget() != this) item->setParent(this);
    item->show();
}

void NavigationBar::release(QWidget* item) {
    item->hide();
    // The back button belongs to the bar and is only hidden.
    if (item == backButton_) return;
    // The screen keeps its items while the bar does not show them; without a screen the
    // item has no owner left and goes.
    if (owner_) {
        item->setParent(owner_);
    } else {
        item->deleteLater();
    }
}

void NavigationBar::layoutItems() {
    int leftEdge = kSideMargin;
    int rightEdge = width() - kSideMargin;
    if (left_) {
        const QSize size = itemSize(left_);
        left_->setGeometry(kSideMargin, (height() - size.height()) / 2, size.width(),
                           size.height());
        // right() is x + width - 1, so the +1 gives the first free pixel.
        leftEdge = left_->geometry().right() + 1;
    }
    if (right_) {
        const QSize size = itemSize(right_);
        right_->setGeometry(width() - kSideMargin - size.width(), (height() - size.height()) / 2,
                            size.width(), size.height());
        rightEdge = right_->geometry().left();
    }
    // Centred on the bar, kept clear of both items.
    const int margin = std::max(leftEdge, width() - rightEdge) + kTitleGap;
    // The title's margin is the larger side plus the gap, which keeps it centred. Example: width
    // 320, left item ending at 60, right item starting at 280: margin = max(60, 40) + 4 = 64, so
    // the title spans 64 to 256. max(0, …) stops the width from going negative when the items
    // meet.
    title_->setGeometry(margin, 0, std::max(0, width() - 2 * margin), height());
}

}  // namespace platform
