/*
 * Runs the shared life cycle of alerts and action sheets: one overlay per dialog, a process-wide
 * list of shown dialogs in showing order, and one answer before the dialog deletes itself.
 */
#include "platform/widgets/Dialog.h"

#include "platform/widgets/Overlay.h"

#include <QColor>

namespace platform {

namespace {

QList<QPointer<Dialog>>& shownDialogs() {
    static QList<QPointer<Dialog>> dialogs;
    return dialogs;
}

}  // namespace

Dialog::Dialog(QObject* parent) : QObject(parent) {}

Dialog::~Dialog() {
    shownDialogs().removeAll(this);
    if (overlay_) {
        // Disconnecting first stops the overlay's destroyed signal from scheduling deleteLater()
        // on a dialog that is already being destroyed.
        disconnect(overlay_, nullptr, this, nullptr);
        delete overlay_.data();
    }
}

Overlay* Dialog::beginShowing(QWidget* host, const QColor& shade, const QString& objectName) {
    if (overlay_ || answered_) return nullptr;
    overlay_ = new Overlay(host, shade);
    overlay_->setObjectName(objectName);
    // The view going away takes the dialog with it.
    connect(overlay_, &QObject::destroyed, this, &QObject::deleteLater);
    // Once detached from its parent, the dialog ends only through its answer or the overlay's
    // destruction.
    setParent(nullptr);
    return overlay_;
}

void Dialog::finishShowing() {
    shownDialogs().append(this);
    overlay_->present();
}

bool Dialog::isVisible() const {
    return overlay_ && !answered_;
}

QWidget* Dialog::widget() const {
    return isVisible() ? overlay_.data() : nullptr;
}

bool Dialog::pressButtonWithTitle(const QString& title) {
    return isVisible() && overlay_->clickButtonWithTitle(title);
}

QList<Dialog*> Dialog::visibleDialogs() {
    QList<Dialog*> dialogs;
    for (const QPointer<Dialog>& dialog : std::as_const(shownDialogs())) {
        if (dialog && dialog->isVisible()) dialogs.append(dialog);
    }
    return dialogs;
}

void Dialog::answer(int index) {
    if (answered_) return;
    answered_ = true;
    shownDialogs().removeAll(this);
    // Hiding comes before tellDelegate(), so the delegate sees a dialog that is already off the
    // screen.
    overlay_->hide();
    tellDelegate(index);
    deleteLater();
}

}  // namespace platform
