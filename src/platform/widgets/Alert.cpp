/*
 * Builds and shows an alert box on a Dialog overlay. The constructor numbers the buttons with
 * cancel first. show() lays out the title, message and buttons in a fixed-width box centred on the
 * application window. Every click goes through Dialog::answer() to tellDelegate().
 */
#include "platform/widgets/Alert.h"

#include "platform/widgets/AlertDelegate.h"
#include "platform/widgets/Overlay.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int kBoxWidth = 270;

QLabel* makeLabel(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}  // namespace

Alert::Alert(const QString& title, const QString& message, AlertDelegate* delegate,
             const QString& cancelButtonTitle, const QStringList& otherButtonTitles,
             QObject* parent)
    : Dialog(parent),
      title_(title),
      message_(message),
      hasCancel_(!cancelButtonTitle.isEmpty()),
      delegate_(delegate) {
    // Appending cancel first is what makes it index 0 and moves each other button up by one.
    if (hasCancel_) buttonTitles_.append(cancelButtonTitle);
    buttonTitles_.append(otherButtonTitles);
}

Alert::~Alert() = default;

void Alert::show() {
    Overlay* const overlay = beginShowing(Overlay::applicationWindow(), QColor(0, 0, 0, 100),
                                          QStringLiteral("alertOverlay"));
    // Nothing is built when the alert was already shown or answered.
    if (!overlay) return;

    auto* box = new QFrame(overlay);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setFixedWidth(kBoxWidth);
    box->setStyleSheet(QStringLiteral(
        "QFrame#alertBox { background: #f7f7f7; border-radius: 12px; }"
        "QPushButton { min-height: 40px; border: none; border-top: 1px solid #d0d0d0;"
        " color: #1a6fd0; font-size: 16px; background: transparent; }"
        "QPushButton:pressed { background: #e2e2e2; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(6);
    if (!title_.isEmpty()) column->addWidget(makeLabel(title_, 17, true, box));
    if (!message_.isEmpty()) column->addWidget(makeLabel(message_, 14, false, box));
    column->addSpacing(10);

    // Two buttons sit side by side (cancel on the left); more are stacked, cancel last.
    QBoxLayout* buttons =
        numberOfButtons() == 2 ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    buttons->setSpacing(0);
    // Index of the first non-cancel button: 1 with a cancel button, else 0.
    const int firstOther = hasCancel_ ? 1 : 0;
    QList<int> order;
    for (int index = firstOther; index < numberOfButtons(); ++index) order.append(index);
    // Display order differs from the indices: cancel plus "OK" gives [0, 1] side by side, and
    // cancel plus "A" and "B" gives [1, 2, 0] with cancel at the bottom.
    if (hasCancel_ && numberOfButtons() == 2) {
        order.prepend(0);
    } else if (hasCancel_) {
        order.append(0);
    }
    // Escape is the cancel button; Return the first other button, else the cancel button.
    const int defaultIndex = numberOfButtons() > firstOther ? firstOther : cancelButtonIndex();
    for (const int index : order) {
        auto* button = new QPushButton(buttonTitles_.at(index), box);
        if (index == cancelButtonIndex()) {
            button->setStyleSheet(QStringLiteral("font-weight: bold;"));
            overlay->setEscapeButton(button);
        }
        if (index == defaultIndex) overlay->setDefaultButton(button);
        // Each click carries the button's index, not its position in the layout.
        connect(button, &QPushButton::clicked, this, [this, index] { answer(index); });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    auto* centre = new QVBoxLayout(overlay);
    // Centred alignment keeps the fixed-width box at its own size in the middle of the overlay.
    centre->addWidget(box, 0, Qt::AlignCenter);
    finishShowing();
}

QList<Alert*> Alert::visibleAlerts() {
    QList<Alert*> alerts;
    for (Dialog* dialog : visibleDialogs()) {
        if (auto* alert = qobject_cast<Alert*>(dialog)) alerts.append(alert);
    }
    return alerts;
}

void Alert::tellDelegate(int index) {
    // A delegate that is a QObject may have gone while the alert was up.
    if (AlertDelegate* delegate = delegate_.get()) delegate->clickedButtonAtIndex(*this, index);
}

}  // namespace platform
