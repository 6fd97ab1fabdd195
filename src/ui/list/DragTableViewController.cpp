/*
 * Gives table screens process-wide assets (an arrow, the same arrow upside down, one animating
 * wait indicator), created once by the first viewDidLoad and kept in a function-local static.
 * Setters record widgets in QPointers and make this screen the parent of any that had none.
 * showIndicatorImage moves the single shared indicator into whichever label needs it. The
 * destructor detaches that indicator so this screen's child cleanup never deletes it.
 */
#include "ui/list/DragTableViewController.h"

#include <QPixmap>

#include <cmath>

#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"

namespace {

// One instance serves every screen; the QPointer turns null if the indicator is ever deleted
// elsewhere.
struct SharedAssets {
    platform::Image arrowUp;
    platform::Image arrowDown;
    QPointer<platform::ActivityIndicatorView> waitingIndicator;
};

// The static is built on the first call and lives until the process ends.
SharedAssets& assets() {
    static SharedAssets shared;
    return shared;
}

// Rounds to the nearest whole point, halves away from zero: 2.5 gives 3, 9.4 gives 9.
int points(qreal value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

DragTableViewController::DragTableViewController(QWidget* parent) : AutoUpdateVController(parent) {}

DragTableViewController::~DragTableViewController() {
    // The shared indicator outlives every screen: take it out before this one's widgets go.
    platform::ActivityIndicatorView* indicator = assets().waitingIndicator;
    // The check only detaches the indicator while it sits inside this screen; if another screen
    // holds it, it is left alone.
    if (indicator && isAncestorOf(indicator)) {
        indicator->hide();
        indicator->setParent(nullptr);
    }
}

void DragTableViewController::adopt(QWidget* widget) {
    // A widget that already has a parent keeps it, so only orphans are taken over.
    if (widget && !widget->parent()) widget->setParent(this);
}

void DragTableViewController::setMainTableView(platform::TableView* table) {
    mainTableView_ = table;
    adopt(table);
}

void DragTableViewController::setHeader(QWidget* header) {
    header_ = header;
    adopt(header);
}

void DragTableViewController::setFooter(QWidget* footer) {
    footer_ = footer;
    adopt(footer);
}

void DragTableViewController::setHeaderImage(QLabel* imageView) {
    headerImage_ = imageView;
    adopt(imageView);
}

void DragTableViewController::setFooterImage(QLabel* imageView) {
    footerImage_ = imageView;
    adopt(imageView);
}

void DragTableViewController::setHeaderText(QLabel* label) {
    headerText_ = label;
    adopt(label);
}

void DragTableViewController::setFooterText(QLabel* label) {
    footerText_ = label;
    adopt(label);
}

void DragTableViewController::viewDidLoad() {
    AutoUpdateVController::viewDidLoad();
    SharedAssets& shared = assets();
    if (shared.arrowUp.isNull()) {
        shared.arrowUp = platform::Image::imageNamed(QStringLiteral("refresh.png"));
    }
    // Only runs once the up arrow has loaded, so a missing image leaves both arrows null.
    if (shared.arrowDown.isNull() && !shared.arrowUp.isNull()) {
        // Upside down is both mirrorings at once (a half turn).
        const platform::Image turned(shared.arrowUp.qImage().mirrored(true, true),
                                     shared.arrowUp.scale());
        shared.arrowDown = GeneralTool::resizeImage(turned, turned.size());
    }
    // Created without a parent so no single screen owns it; it starts animating once, at creation.
    if (!shared.waitingIndicator) {
        shared.waitingIndicator = new platform::ActivityIndicatorView;
        shared.waitingIndicator->startAnimating();
    }
    // Reset to true at every load.
    isFirstShow_ = true;
}

void DragTableViewController::showIndicatorImage(QWidget* container, QLabel* imageView,
                                                 const platform::Image& image) {
    if (!container || !imageView) return;
    imageView->setGeometry(20, 0, container->height(), container->height());
    platform::ActivityIndicatorView* indicator = waitingIndicator();
    // The indicator is taken out of its current label first, so the label being reused no longer
    // contains it.
    if (indicator && indicator->parent()) {
        indicator->hide();
        indicator->setParent(nullptr);
    }
    imageView->clear();

    if (!image.isNull()) {
        imageView->setPixmap(QPixmap::fromImage(image.qImage()));
        const QSizeF size = image.size();
        // Example: container 44 high, image 24 high gives y = (44 - 24) * 0.5 = 10.
        imageView->setGeometry(imageView->x(), points((container->height() - size.height()) * 0.5),
                               points(size.width()), points(size.height()));
        return;
    }
    if (!indicator) return;
    // Example: a 44 by 44 label and a 20 by 20 indicator put the indicator at (12, 12).
    indicator->setParent(imageView);
    indicator->move(points((imageView->width() - indicator->width()) * 0.5),
                    points((imageView->height() - indicator->height()) * 0.5));
    indicator->show();
}

void DragTableViewController::scrollViewDidScroll(platform::TableView&) {}

void DragTableViewController::scrollViewDidEndDragging(platform::TableView&, bool) {}

void DragTableViewController::scrollViewDidEndDecelerating(platform::TableView&) {}

void DragTableViewController::scrollToOffset(qreal, qreal) {}

void DragTableViewController::endDraggingAt(qreal, qreal) {}

platform::Image DragTableViewController::arrowUp() {
    return assets().arrowUp;
}

platform::Image DragTableViewController::arrowDown() {
    return assets().arrowDown;
}

platform::ActivityIndicatorView* DragTableViewController::waitingIndicator() {
    return assets().waitingIndicator;
}
