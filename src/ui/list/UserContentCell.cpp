/*
 * Shows one deal as a list row and runs the actions offered on it. setContent() stores the deal
 * and widens the columns for the cell's width. It then builds the icon, the message view, the
 * background height, the memo position and the labels in that order, because each step reads
 * geometry the earlier ones set. measureCellHeight() repeats the message layout in a scratch view,
 * so the list's row height matches the background. Menu choices are picked by button title in
 * dispatch(); the store changes go through DealActions, keyed by the deal's content.
 */
#include "ui/list/UserContentCell.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "ui/nav/CNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/Alert.h"
#include "platform/base/Clock.h"
#include "platform/widgets/Image.h"
#include "platform/base/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/Pasteboard.h"
#include "platform/widgets/TextMeasure.h"
#include "platform/widgets/UiApplication.h"
#include "service/AddressRequestGenerater.h"
#include "store/DealActions.h"
#include "store/TuanData.h"
#include "text/LinkSplitter.h"
#include "ui/entry/InputSMSViewController.h"
#include "ui/list/RemoveMailDelegate.h"
#include "ui/list/UndoButton.h"
#include "ui/share/RecommendViewController.h"
#include "ui/share/SMSSender.h"
#include "ui/share/WebViewController.h"
#include "ui/text/LineBreakLabel.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"
#include "util/widgets/ImageMaker.h"

// Generated from UserContentCell.ui.
#include "ui_UserContentCell.h"

namespace {

// Used when the deal has no picture name or an empty one.
const QString kDefaultIcon = QStringLiteral("defaultTuanIcon.png");

// The deal's content serves as its key for DealActions; a null deal or absent content gives an
// empty string.
QString keyOf(const TuanData* deal) {
    return deal ? deal->tuanContent().value_or(QString()) : QString();
}

void setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // The palette alone is lost when the table hosts the cell under the list screen; a
    // style sheet on the label itself keeps the colour wherever the cell is shown.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

}  // namespace

UserContentCell::UserContentCell(QWidget* parent)
    : platform::TableViewCell(kReuseIdentifier, parent), ui_(new Ui::UserContentCell) {
    ui_->setupUi(this);
    // The layout's own size is only a starting point: the list sizes the row.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QFont name = platform::TextFont::fontWithName(QStringLiteral("Helvetica"), 15).toQFont();
    name.setBold(true);
    ui_->nameLabel->setFont(name);
    ui_->timeLabel->setFont(
        platform::TextFont::fontWithName(QStringLiteral("Helvetica"), 13).toQFont());
    // The memo is drawn exactly as GeneralTool::getTextViewHeight measures it.
    ui_->commentsLabel->setTextFont(
        platform::TextFont::fontWithName(QStringLiteral("Helvetica"), 15));
    ui_->commentsLabel->setLineBreakMode(platform::LineBreakMode::CharacterWrap);
    ui_->commentsLabel->setNumberOfLines(0);
    ui_->commentsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Created once, hidden until setBackupMark() finds room; it ignores the mouse, so presses
    // reach the panel under it.
    backupMark_ = new QLabel(QStringLiteral("未备份"), ui_->nameLabel->parentWidget());
    backupMark_->setFont(
        platform::TextFont::fontWithName(QStringLiteral("Helvetica"), 11).toQFont());
    setTextColor(backupMark_, kBackupMarkColor);
    backupMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    backupMark_->hide();
}

UserContentCell::~UserContentCell() {
    // The old message view may still be waiting on deleteLater(), so its delegate pointer is
    // cleared first; the observer is removed before ui_ is freed.
    if (urlView_) urlView_->setDelegate(nullptr);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delete ui_;
}

QWidget* UserContentCell::headImageView() const {
    return ui_->headImageView;
}
QLabel* UserContentCell::starsImageView() const {
    return ui_->starsImageView;
}
TouchableCell* UserContentCell::touchBackground() const {
    return ui_->touchBackground;
}
QLabel* UserContentCell::nameLabel() const {
    return ui_->nameLabel;
}
QLabel* UserContentCell::timeLabel() const {
    return ui_->timeLabel;
}
LineBreakLabel* UserContentCell::commentsLabel() const {
    return ui_->commentsLabel;
}

// --- Presentation ------------------------------------------------------------------------

void UserContentCell::setContent(TuanData* deal) {
    if (!deal) return;
    tuanData_ = deal;
    // Runs first: the labelWidth_ it sets is read by setMailContent(), initializeBackground() and
    // layoutControllers().
    widenTo(width());
    // Creates the long-press recognizer on the first call only; later calls return at once.
    addGestureRecongnizer();
    // Adds a new icon label on each call; prepareForReuse() removes the earlier ones.
    drawIcon();
    const QString text = keyOf(deal);
    setMailContent(text);
    initializeBackground(text);
    // Needs the message view from setMailContent(), because the memo goes right under it.
    layoutControllers();
    setTuanNameLabel();
    setTipLabel();
    setCommentsLabel();
    // After setTuanNameLabel(), since the mark's position depends on the name's drawn width.
    setBackupMark();
    setTextColor(ui_->nameLabel, kShopNameColor);
    ui_->commentsLabel->setTextColor(kMemoColor);
    // Set on every call, so presses on the panel repaint this cell's background.
    ui_->touchBackground->setTouchDelegate(this);
    ui_->headImageView->setAutoFillBackground(false);
    ui_->headImageView->setAttribute(Qt::WA_TranslucentBackground);
}

qreal UserContentCell::labelWidthFor(int cellWidth) {
    // Width beyond 320 all goes to the column: a 375-wide cell gives 232 + 55 = 287; narrower
    // cells stay at 232.
    return kCellLabelWidth + std::max(0, cellWidth - kPhoneWidth);
}

qreal UserContentCell::measureCellHeight(const QString& text,
                                         const std::optional<QString>& comments, qreal labelWidth) {
    // Laid out in a scratch view exactly as setMailContent() lays out the cell's own.
    DSURLView scratch;
    scratch.setFrameOriginY(kTextTop);
    scratch.setFrameWidth(labelWidth);
    // Height 10 is only the starting frame; layoutURLViewWithElements() sets the final height from
    // the text.
    scratch.setGeometry(0, int(kTextTop), int(labelWidth), 10);
    scratch.setSourceText(text);
    scratch.layoutURLViewWithElements(scratch.splitStringByUrl(text));
    // The view's bottom edge plus the 6-point gap; e.g. a 40-high message at y 26 gives 40 + 26 +
    // 6 = 72 before any memo.
    qreal height = scratch.geometry().height() + scratch.geometry().y() + kTextBottomGap;
    if (comments) height += GeneralTool::getTextViewHeight(*comments, labelWidth);
    // A short message without a memo still gets the 72-point minimum.
    return height > kMinimumHeight ? height : kMinimumHeight;
}

void UserContentCell::drawIcon() {
    const std::optional<QString> picture = tuanData_->tuanPicture();
    // A picture name gets ".png" appended; an absent or empty name falls back to the default icon.
    const QString name =
        picture && !picture->isEmpty() ? *picture + QStringLiteral(".png") : kDefaultIcon;
    const platform::Image icon = platform::Image::imageNamed(name);
    // Without an image nothing is added, and the head view stays empty.
    if (icon.isNull()) {
        platform::log("WARINING: Icon Image is not available!!!");
        return;
    }
    platform::Image framed = ImageMaker::getPhotoWithFrame(icon, false);
    if (framed.isNull()) framed = icon;  // no frame strip in the skin: the bare icon
    auto* view = new QLabel(ui_->headImageView);
    view->setPixmap(QPixmap::fromImage(framed.qImage()));
    const QSizeF size = framed.size();
    // Rounded up, so the label is never smaller than a fractional image size.
    view->setGeometry(0, 0, int(std::ceil(size.width())), int(std::ceil(size.height())));
    view->show();
}

void UserContentCell::setMailContent(const QString& text) {
    if (urlView_) {
        // Clearing the delegate first keeps the old view from calling back into this cell while it
        // waits for deletion.
        urlView_->setDelegate(nullptr);
        urlView_->hide();
        urlView_->setParent(nullptr);
        urlView_->deleteLater();  // a link's own click may be what led here
    }
    auto* view = new DSURLView(ui_->touchBackground);
    view->setDelegate(this);
    view->setAttribute(Qt::WA_TranslucentBackground);
    const QRect name = ui_->nameLabel->geometry();
    // Placed right under the name label and 2 points in from its left edge, matching the integer
    // frame set below.
    view->setFrameOriginX(name.x() + 2.0);
    view->setFrameOriginY(name.y() + name.height());
    view->setFrameWidth(labelWidth_);
    // The same starting frame as the measurement, so that a text without labels (the
    // empty text) keeps the same height in both.
    view->setGeometry(name.x() + 2, name.y() + name.height(), int(labelWidth_), 10);
    view->setSourceText(text);
    view->layoutURLViewWithElements(view->splitStringByUrl(text));
    view->show();
    // A QPointer, so urlView_ turns null by itself if the view is deleted elsewhere.
    urlView_ = view;
}

void UserContentCell::initializeBackground(const QString& text) {
    QWidget* panel = ui_->touchBackground;
    // The measured height counts from the row's top, so the panel's own y is subtracted; e.g. 90
    // measured with the panel at y 4 gives 86.
    const qreal height = measureCellHeight(text, tuanData_->comments(), labelWidth_) - panel->y();
    panel->setGeometry(panel->x(), panel->y(), panel->width(), int(std::lround(height)));
    // Paints the normal look at the new size; the pressed look comes only from the touch delegate
    // calls.
    resetBackGround();
}

void UserContentCell::layoutControllers() {
    LineBreakLabel* label = ui_->commentsLabel;
    const QRect text = urlView_->geometry();
    // Without a memo the label keeps its previous height; with one it takes the wrapped height at
    // the current column width.
    int height = label->height();
    if (const std::optional<QString> memo = tuanData_->comments()) {
        height = int(std::lround(GeneralTool::getTextViewHeight(*memo, labelWidth_)));
    }
    // The memo starts where the message view ends, whatever height its layout gave it.
    label->setGeometry(label->x(), text.y() + text.height(), label->width(), height);
}

void UserContentCell::widenTo(int cellWidth) {
    // The layout file places everything for 320 points; extra width goes to the columns.
    const int extra = std::max(0, cellWidth - kPhoneWidth);
    labelWidth_ = labelWidthFor(cellWidth);
    QWidget* panel = ui_->touchBackground;
    panel->resize(kPhoneWidth + extra, panel->height());
    ui_->nameLabel->resize(kNameWidth + extra, ui_->nameLabel->height());
    ui_->timeLabel->move(kTimeX + extra, ui_->timeLabel->y());
    ui_->commentsLabel->resize(int(labelWidth_), ui_->commentsLabel->height());
}

void UserContentCell::setTuanNameLabel() {
    // An absent website shows an empty name.
    ui_->nameLabel->setText(tuanData_->tuanWebsite().value_or(QString()));
}

void UserContentCell::setBackupMark() {
    backupMark_->hide();
    // Only a value equal to true returns early; any other value goes on to place the mark.
    if (tuanData_->synchronized() == true) return;
    // Quiet on purpose: a deal waits for its backup most of the time only for a moment.
    const QRect name = ui_->nameLabel->geometry();
    // The drawn text width, capped at the label width below, so a short name puts the mark right
    // after its text rather than after empty space.
    const int nameWidth = ui_->nameLabel->fontMetrics().horizontalAdvance(ui_->nameLabel->text());
    backupMark_->adjustSize();
    // A 6-point gap after the name.
    const int x = name.x() + std::min(nameWidth, name.width()) + 6;
    if (x + backupMark_->width() > name.x() + name.width()) return;  // no room: no mark
    // Centred vertically on the name, then moved 1 point lower.
    backupMark_->move(x, name.y() + (name.height() - backupMark_->height()) / 2 + 1);
    backupMark_->show();
    backupMark_->raise();
}

void UserContentCell::setCommentsLabel() {
    ui_->commentsLabel->setText(tuanData_->comments().value_or(QString()));
}

// Days left truncate toward zero: an end 7.9 days away gives 7, which is not more than 7, so red;
// 8.5 days gives 8, the far colour. A past end date gives zero or fewer days, which is also red.
std::optional<QColor> UserContentCell::tipColorFor(int state, qint64 endDate, qint64 now) {
    switch (state) {
        case TuanData::kStateActive: {
            // An active deal with no end date gets no colour.
            if (endDate == 0) return std::nullopt;
            const auto days = static_cast<qint64>((endDate - now) / kSecondsPerDay);
            return days > kFarExpiryDays ? kFarExpiryColor : QColor(Qt::red);
        }
        case TuanData::kStateReminderCancelled:
        case TuanData::kStateExpired:
        case TuanData::kStateUsed:
            return QColor(Qt::gray);
        case TuanData::kStateDeleted:
            return std::nullopt;
        default:
            // Any other state value, including the -1 that setTipLabel() passes for an absent
            // state, gives green.
            return QColor(Qt::green);
    }
}

void UserContentCell::setTipLabel() {
    ui_->timeLabel->setText(tuanData_->getTipText());
    // An absent state is none of the known ones.
    const std::optional<QColor> color =
        tipColorFor(tuanData_->tuanState().value_or(-1), tuanData_->endDate().value_or(0),
                    platform::Clock::now());
    // With nullopt, both the label's colour and tipColor_ stay as they were.
    if (color) {
        setTextColor(ui_->timeLabel, *color);
        tipColor_ = color;
    }
}

void UserContentCell::paintBackground(const QString& top, const QString& middle,
                                      const QString& bottom) {
    QWidget* panel = ui_->touchBackground;
    // The three images are stacked vertically to the panel's size; a null result leaves the old
    // background.
    const platform::Image image = ImageMaker::getCompositedVericalImage(panel, top, middle, bottom);
    if (!image.isNull()) GeneralTool::drawBackground(panel, image);
}

void UserContentCell::resetBackGround() {
    paintBackground(QStringLiteral("news_1.png"), QStringLiteral("news_2.png"),
                    QStringLiteral("news_3.png"));
}

void UserContentCell::changeBackGround() {
    paintBackground(QStringLiteral("news_1_down.png"), QStringLiteral("news_2_down.png"),
                    QStringLiteral("news_3_down.png"));
}

void UserContentCell::prepareForReuse() {
    platform::TableViewCell::prepareForReuse();
    // Only the icon labels are removed here; the next setContent() replaces the message view.
    GeneralTool::removeAllSubviews(ui_->headImageView);
}

void UserContentCell::addGestureRecongnizer() {
    // One recognizer per cell, reused across deals; longPressOnCell() reads tuanData_ when it
    // fires, so it acts on the deal shown at that moment.
    if (longPress_) return;
    longPress_ = new platform::LongPressRecognizer(
        this, [this](platform::LongPressRecognizer& recognizer) { longPressOnCell(recognizer); });
}

// --- Actions -----------------------------------------------------------------------------

QStringList UserContentCell::menuButtonTitles(qint64 now) const {
    // Without a deal the menu has no buttons.
    if (!tuanData_) return {};
    const qint64 end = tuanData_->endDate().value_or(0);
    // An end date that is set and has passed drops the reminder and used buttons, which leaves
    // four.
    if (end != 0 && end <= now) return {kAddComments, kForward, kDelete, kRecommend};
    // An absent state counts as 0 here, while setTipLabel() uses -1.
    const int state = tuanData_->tuanState().value_or(0);
    // The reminder counts as off when cancelled or used, so the second button restores it; the
    // third button toggles the used mark.
    const bool reminderOff =
        state == TuanData::kStateReminderCancelled || state == TuanData::kStateUsed;
    return {kAddComments,
            reminderOff ? kRestoreReminder : kCancelReminder,
            state == TuanData::kStateUsed ? kMarkNotUsed : kMarkUsed,
            kForward,
            kDelete,
            kRecommend};
}

void UserContentCell::longPressOnCell(platform::LongPressRecognizer& recognizer) {
    if (recognizer.state() != platform::LongPressRecognizer::State::Began || !tuanData_) return;
    // Captured now, so the chosen action reaches this deal even if a reload hands the cell another
    // deal before a button is pressed.
    actionDeal_ = tuanData_;
    showMenu(menuButtonTitles(platform::Clock::now()));
}

void UserContentCell::showMenu(const QStringList& buttons) {
    // This cell is the sheet's delegate, so both the action menu and the number menu answer
    // through clickedButtonAtIndex().
    auto* sheet = new platform::ActionSheet(kMenuTitle, this, kCancel, QString(), buttons);
    sheet->setActionSheetStyle(platform::ActionSheet::Style::BlackTranslucent);
    sheet->showInView(ViewManager::singletonManager().topNavView());
}

void UserContentCell::clickedButtonAtIndex(platform::ActionSheet& sheet, int buttonIndex) {
    // Titles rather than indexes pick the action, so one handler serves menus of different
    // lengths.
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    dispatch(sheet.buttonTitleAtIndex(buttonIndex));
}

void UserContentCell::dispatch(const QString& title) {
    // Actions on a deal use the one the menu was opened for; the number buttons use clickedNumber_
    // instead; an unmatched title does nothing.
    TuanData* deal = actionDeal_;
    if (title == kAddComments) {
        addComments(deal);
    } else if (title == kCancelReminder) {
        setReminder(deal, true);
    } else if (title == kRestoreReminder) {
        setReminder(deal, false);
    } else if (title == kMarkUsed) {
        markAsUsed(deal, true);
    } else if (title == kMarkNotUsed) {
        markAsUsed(deal, false);
    } else if (title == kDelete) {
        confirmRemoveTuanData(deal);
    } else if (title == kForward) {
        sendSMSOut(deal);
    } else if (title == kRecommend) {
        recommendToFriend();
    } else if (title == kCallNumber) {
        callNumber();
    } else if (title == kCopyNumber) {
        copyNumber();
    }
}

void UserContentCell::urlWasClicked(DSURLView* /*view*/, const QString& urlString) {
    if (LinkSplitter::containsDigit(urlString)) {
        // Kept for callNumber() and copyNumber(), which run only after the number menu returns a
        // choice.
        clickedNumber_ = urlString;
        showMenu({kCallNumber, kCopyNumber});
    } else {
        showWebPage(urlString);
    }
}

void UserContentCell::showWebPage(const QString& link) {
    auto* controller = new WebViewController;
    controller->setRequestObj(AddressRequestGenerater::getExternalRequest(link));
    ViewManager::presentModalView(controller, true);
}

void UserContentCell::callNumber() {
    // The tapped text goes into the tel URL as it stands; if it cannot be opened, an alert is
    // shown.
    if (!platform::UiApplication::openURL(QStringLiteral("tel://%1").arg(clickedNumber_))) {
        GeneralTool::showAlertViewWithTitle(QStringLiteral("无法拨打此号码"));
    }
}

void UserContentCell::copyNumber() {
    platform::Pasteboard::setString(clickedNumber_);
    GeneralTool::showAlertViewWithTitle(QStringLiteral("号码已复制"));
}

// These public forms act on the deal shown now, not on actionDeal_.
void UserContentCell::confirmRemoveTuanData() {
    confirmRemoveTuanData(tuanData_);
}
void UserContentCell::addComments() {
    addComments(tuanData_);
}
void UserContentCell::setReminder(bool cancelled) {
    setReminder(tuanData_, cancelled);
}
void UserContentCell::markAsUsed(bool used) {
    markAsUsed(tuanData_, used);
}
void UserContentCell::sendSMSOut() {
    sendSMSOut(tuanData_);
}

void UserContentCell::updateCell() {
    // Prefers the deal of the last menu or memo screen, so the memo screen's callback reports that
    // deal.
    updateCell(actionDeal_ ? actionDeal_ : tuanData_);
}

void UserContentCell::confirmRemoveTuanData(TuanData* deal) {
    if (!deal) return;
    // Stored so the alert's later answer deletes this deal.
    actionDeal_ = deal;
    auto* alert = new platform::Alert(kDeleteTitle, kDeleteMessage, this, kCancel, {kConfirm});
    alert->show();
}

void UserContentCell::clickedButtonAtIndex(platform::Alert& /*alert*/, int buttonIndex) {
    // Index 1 is the only button given after cancel; any other index does nothing.
    if (buttonIndex == 1) removeTuanData(actionDeal_);
}

void UserContentCell::removeTuanData(TuanData* deal) {
    if (!deal) return;
    // Key and previous state are read before the removal; the undo captures them by value, not
    // this cell, so it works after the cell is reused. An absent state is restored as active.
    const QString key = keyOf(deal);
    const int previousState = deal->tuanState().value_or(TuanData::kStateActive);
    // Any result but kDone stops here, with no notice and no undo offer.
    if (DealActions::remove(key, this).result != DealActions::Result::kDone) return;
    GeneralTool::showAlertViewWithTitle(QStringLiteral("删除成功"));
    // The store keeps the deal; undoing puts its state back, and the list and the service
    // follow as for any state change.
    UndoButton::offer(window(),
                      [key, previousState] { DealActions::undoRemove(key, previousState); });
}

void UserContentCell::addComments(TuanData* deal) {
    if (!deal) return;
    // Remembered so the memo screen's later updateCell() reports this deal.
    actionDeal_ = deal;
    openMemoScreen(deal);
}

void UserContentCell::setReminder(TuanData* deal, bool cancelled) {
    if (!deal) return;
    // True turns the reminder off; only a kDone result refreshes the row and shows the notice.
    const DealActions::Change change =
        DealActions::setReminderCancelled(keyOf(deal), cancelled, this);
    if (change.result == DealActions::Result::kDone) updateCell(deal);
}

void UserContentCell::markAsUsed(TuanData* deal, bool used) {
    if (!deal) return;
    const DealActions::Change change = DealActions::markUsed(keyOf(deal), used, this);
    if (change.result == DealActions::Result::kDone) updateCell(deal);
}

void UserContentCell::sendSMSOut(TuanData* deal) {
    // The deal's content, its key, is sent as the message text; a null deal sends nothing.
    if (deal) SMSSender::singletonManager().sendSMSwithContent(keyOf(deal));
}

void UserContentCell::updateCell(TuanData* deal) {
    if (!deal) return;
    // The list's reload may hand this cell another deal; the notice is about this one.
    // The change itself posted the list's reload (DealActions), with this cell as sender.
    if (delegate_) delegate_->updateCellContent(deal);
    // getTipText() is read after the change, so the notice shows the new reminder text.
    GeneralTool::showAlertViewWithTitle(QStringLiteral("状态更新为 %1").arg(deal->getTipText()));
}

void UserContentCell::recommendToFriend() {
    // Needs no deal or cell state, hence static.
    auto* controller = new RecommendViewController;
    ViewManager::presentModalView(controller, true);
    CNavigationController::setNavTitle(controller, QStringLiteral("推荐给好友"));
}

void UserContentCell::openMemoScreen(TuanData* deal) {
    auto* screen = new InputSMSViewController;
    // Type, deal and delegate are set before presenting, so the screen opens in memo mode on this
    // deal and can call updateCell() back.
    screen->setType(InputSMSViewController::kTypeComments);
    screen->setTuanData(deal);
    screen->setDelegate(this);
    ViewManager::presentModalView(screen, true);
    CNavigationController::setNavTitle(screen, kAddComments);
}
