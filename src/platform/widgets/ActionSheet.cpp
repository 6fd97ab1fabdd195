/*
 * Builds and shows an action sheet on a Dialog overlay. The constructor fixes the button titles
 * and their indices, and showInView() lays out a styled panel of buttons in a scroll area pinned
 * to the bottom of the overlay. Each button's click goes through Dialog::answer() to
 * tellDelegate(). Dialog keeps the shared list of shown dialogs, which visibleActionSheets()
 * filters down to sheets.
 */
#include "platform/widgets/ActionSheet.h"

#include "platform/widgets/ActionSheetDelegate.h"
#include "platform/widgets/Overlay.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace platform {

namespace {

// A scroll area that asks for its content's whole size, so that it is no larger than the
// panel when there is room and gives way (scrolling) when there is not.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // With no widget set it falls back to the plain scroll area's hint.
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
};

// Only the two Black styles get the dark palette; Automatic and Default are light. The arg() order
// fills %1 to %5 as panel, button, pressed, text, title, so labels take the title colour.
QString styleSheetFor(ActionSheet::Style style) {
    const bool dark =
        style == ActionSheet::Style::BlackTranslucent || style == ActionSheet::Style::BlackOpaque;
    const QString panel = dark ? QStringLiteral("#141414") : QStringLiteral("#ececec");
    const QString button = dark ? QStringLiteral("#3a3a3a") : QStringLiteral("white");
    const QString pressed = dark ? QStringLiteral("#555555") : QStringLiteral("#dcdcdc");
    const QString text = dark ? QStringLiteral("white") : QStringLiteral("#1a6fd0");
    const QString title = dark ? QStringLiteral("#bbbbbb") : QStringLiteral("#777777");
    return QStringLiteral(
               "QFrame#actionSheetPanel { background: %1; }"
               "QLabel { color: %5; font-size: 13px; }"
               "QPushButton { min-height: 42px; border: none; border-radius: 8px;"
               " background: %2; color: %4; font-size: 16px; }"
               "QPushButton:pressed { background: %3; }"
               "QPushButton#destructiveButton { color: #e5393b; }"
               "QPushButton#cancelButton { font-weight: bold; }")
        .arg(panel, button, pressed, text, title);
}

}  // namespace

// Indices follow from the append order: destructive "Delete", others "Copy" and "Move" and cancel
// "Cancel" give 0, 1, 2, 3; without the destructive title they give Copy 0, Move 1, Cancel 2.
ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate,
                         const QString& cancelButtonTitle, const QString& destructiveButtonTitle,
                         const QStringList& otherButtonTitles, QObject* parent)
    : Dialog(parent), title_(title), delegate_(delegate) {
    if (!destructiveButtonTitle.isEmpty()) {
        destructiveIndex_ = 0;
        buttonTitles_.append(destructiveButtonTitle);
    }
    buttonTitles_.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        cancelIndex_ = static_cast<int>(buttonTitles_.size());
        buttonTitles_.append(cancelButtonTitle);
    }
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::showInView(QWidget* view) {
    Overlay* const overlay =
        beginShowing(view ? view : Overlay::applicationWindow(), QColor(0, 0, 0, 90),
                     QStringLiteral("actionSheetOverlay"));
    // beginShowing() returns nullptr once the sheet has been shown or answered, so a repeat call
    // builds nothing.
    if (!overlay) return;

    auto* panel = new QFrame(overlay);
    panel->setObjectName(QStringLiteral("actionSheetPanel"));
    panel->setStyleSheet(styleSheetFor(style_));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    if (!title_.isEmpty()) {
        auto* label = new QLabel(title_, panel);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    for (int index = 0; index < numberOfButtons(); ++index) {
        auto* button = new QPushButton(buttonTitles_.at(index), panel);
        // These object names match the selectors in the style sheet, which give the red and bold
        // buttons.
        if (index == destructiveIndex_) button->setObjectName(QStringLiteral("destructiveButton"));
        if (index == cancelIndex_) {
            button->setObjectName(QStringLiteral("cancelButton"));
            overlay->setEscapeButton(button);
            column->addSpacing(6);  // the cancel button stands apart
        }
        // Binding the slot to this drops the connection if the sheet is deleted first; each button
        // captures its own index by value.
        connect(button, &QPushButton::clicked, this, [this, index] { answer(index); });
        column->addWidget(button);
    }

    // In a window too short for all the buttons the panel scrolls instead of squeezing
    // them over each other; otherwise the scroll area is exactly the panel.
    auto* scroll = new FittingScrollArea(overlay);
    scroll->setObjectName(QStringLiteral("actionSheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(panel);
    auto* page = new QVBoxLayout(overlay);
    page->setContentsMargins(0, 0, 0, 0);
    // The stretch above the scroll area pushes the panel to the bottom edge of the overlay.
    page->addStretch(1);
    page->addWidget(scroll);
    // Only now is the sheet registered as shown and the overlay presented, after every child is in
    // place.
    finishShowing();
}

QList<ActionSheet*> ActionSheet::visibleActionSheets() {
    QList<ActionSheet*> sheets;
    // qobject_cast keeps only the dialogs that are ActionSheets, in the shared list's order.
    for (Dialog* dialog : visibleDialogs()) {
        if (auto* sheet = qobject_cast<ActionSheet*>(dialog)) sheets.append(sheet);
    }
    return sheets;
}

void ActionSheet::tellDelegate(int index) {
    // A delegate that is a QObject may have gone while the sheet was up.
    if (ActionSheetDelegate* delegate = delegate_.get()) {
        delegate->clickedButtonAtIndex(*this, index);
    }
}

}  // namespace platform
