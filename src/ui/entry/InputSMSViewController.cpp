/*
 * Builds and runs the screen on which a coupon message is imported or a stored deal's memo is
 * edited; the mode comes from type_, which must be set before viewDidLoad. buildViews places views
 * at fixed 320-wide frames inside a scrolling content widget, and viewDidLoad fills them for the
 * mode. layoutBackground runs on each resize and keyboard change: it shrinks the scroller above
 * the keyboard and gives every field the window's extra width. The "完成" button enters
 * addSMSContent, which either imports through importMessage or checks the message and runs
 * saveMemo, which stores the memo and any end date or shop correction from DealCorrectionFields.
 */
#include "ui/entry/InputSMSViewController.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>

#include "platform/base/Log.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/widgets/Pasteboard.h"
#include "store/DealActions.h"
#include "store/DealDictionary.h"
#include "store/TuanData.h"
#include "ui/entry/DealCorrectionFields.h"
#include "ui/entry/RefreshCellDelegate.h"
#include "ui/entry/TouchableView.h"
#include "ui/nav/ViewManager.h"
#include "util/GeneralTool.h"
#include "util/widgets/CustomButton.h"
#include "util/widgets/CustomizeControl.h"
#include "util/widgets/GeneralToolView.h"
#include "util/widgets/ImageMaker.h"

namespace {

const QString kDoneTitle = QStringLiteral("完成");
const QString kPasteTitle = QStringLiteral("粘贴短信内容");
const QString kNothingToPaste = QStringLiteral("没有可以粘贴的内容");
// Put after the import's own text on this screen, where the list is a tap away.
const QString kLongPressHint = QStringLiteral("，长按条目可进行操作");
const QString kMemoSaved = QStringLiteral("添加备注成功");
// A reference to the store's prefix, so the prefix stripped from the shown memo is always the one
// DealActions uses.
const QString& kMemoPrefix = DealActions::kMemoPrefix;

// Where the views sit inside the scrolling background, top to bottom: the message, the
// date row (the paste button in import mode), the memo and the hint.
constexpr int kPhoneWidth = 320;
// The frames below are laid out for a 320-wide screen and widened later by widenFields;
// kExpireFrame starts at 90, two points after the 78-wide label ends at 88, and ends with the
// column at 310.
constexpr int kMargin = 10;
constexpr int kColumnWidth = 300;
const QRect kMessageFrame(kMargin, 10, kColumnWidth, 150);
const QRect kDateLabelFrame(kMargin, 168, 78, 30);
const QRect kExpireFrame(kMargin + 80, 168, kColumnWidth - 80, 30);
const QRect kMemoFrame(kMargin, 206, kColumnWidth, 90);
const QRect kTipsFrame(kMargin, 306, kColumnWidth, 58);
// The tips frame ends at 306 + 58 = 364, plus the 10-point margin gives 374.
constexpr int kContentHeight = 374;
constexpr int kPasteButtonHeight = 30;

// Rounded corners, a gray border of width 1, clipped to the frame. The text area itself
// stays transparent so that a framed background drawn under it shows through.
QString textViewStyle(int radius) {
    // %1 becomes the corner radius, so styled(view, frame, 8) gives "border-radius: 8px".
    return QStringLiteral(
               "QPlainTextEdit { border: 1px solid gray; border-radius: %1px; "
               "background: transparent; color: #333333; padding: 2px; }")
        .arg(radius);
}

// Gives view the look of the screen's text views; returns it.
template <typename Edit>
Edit* styled(Edit* view, const QRect& frame, int radius) {
    view->setGeometry(frame);
    view->setStyleSheet(textViewStyle(radius));
    // Without this the viewport would paint its own background over the framed image that
    // drawInputBox puts under the view.
    view->viewport()->setAutoFillBackground(false);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(15);
    view->setFont(font);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

// The framed background of a text view, when its slices are available.
void drawInputBox(QWidget* view) {
    // The image is composed from three vertical slices at the view's current size, which is why
    // widenFields redraws it after a width change.
    const platform::Image image = ImageMaker::getCompositedVericalImage(
        view, QStringLiteral("input_box_1.png"), QStringLiteral("input_box_2.png"),
        QStringLiteral("input_box_3.png"));
    // A null image, for example when a slice cannot be loaded, leaves the view with only its
    // stylesheet border.
    if (!image.isNull()) GeneralTool::drawBackground(view, image);
}

}  // namespace

InputSMSViewController::InputSMSViewController(QWidget* parent) : platform::ViewController(parent) {
    navigationItem()->setRightItem(CustomizeControl::getCustomizedButton(
        this, [this] { addSMSContent(); }, kDoneTitle));
    // The views must exist before viewDidLoad and resizeEvent, which both use them without null
    // checks.
    buildViews();
}

InputSMSViewController::~InputSMSViewController() = default;

RefreshCellDelegate* InputSMSViewController::delegate() const {
    return delegate_.get();
}

void InputSMSViewController::setDelegate(RefreshCellDelegate* delegate) {
    delegate_ = platform::WeakDelegate<RefreshCellDelegate>(delegate);
}

void InputSMSViewController::buildViews() {
    setStyleSheet(QStringLiteral("InputSMSViewController { background: #f4f1ea; }"));
    setAttribute(Qt::WA_StyledBackground, true);

    backgroundView_ = new TouchableView(this);
    backgroundView_->setFrameShape(QFrame::NoFrame);
    // The content keeps its own size instead of following the viewport, so once the keyboard
    // shrinks the scroller the content can be scrolled.
    backgroundView_->setWidgetResizable(false);
    backgroundView_->setStyleSheet(QStringLiteral("background: transparent;"));
    backgroundView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No parent here: setWidget gives the scroll area ownership of the content widget.
    content_ = new QWidget;
    content_->resize(320, kContentHeight);
    backgroundView_->setWidget(content_);

    smsContetnTextView_ = styled(new PastedTextEdit(content_), kMessageFrame, 8);
    smsContetnTextView_->setPlaceholderText(QStringLiteral("在此粘贴或输入团购网站发来的短信"));

    QFont labelFont(QStringLiteral("Helvetica"));
    labelFont.setPixelSize(15);
    dateLabel_ = new QLabel(QStringLiteral("有效期至："), content_);
    dateLabel_->setGeometry(kDateLabelFrame);
    dateLabel_->setFont(labelFont);
    dateLabel_->setStyleSheet(QStringLiteral("color: #555555; background: transparent;"));

    expireDateextView_ = styled(new QPlainTextEdit(content_), kExpireFrame, 4);
    expireDateextView_->setReadOnly(true);
    expireDateextView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This replace only works because textViewStyle contains that exact text; it turns the
    // read-only date field opaque white instead of showing a framed background.
    expireDateextView_->setStyleSheet(textViewStyle(4).replace(
        QStringLiteral("background: transparent;"), QStringLiteral("background: white;")));

    commetnsTextView_ = styled(new QPlainTextEdit(content_), kMemoFrame, 8);
    // Tab moves between the two fields instead of typing a tab.
    smsContetnTextView_->setTabChangesFocus(true);
    commetnsTextView_->setTabChangesFocus(true);
    commetnsTextView_->setPlaceholderText(QStringLiteral("备注（可不填）"));

    tipsBackground_ = new QWidget(content_);
    tipsBackground_->setObjectName(QStringLiteral("tipsBackground"));
    tipsBackground_->setGeometry(kTipsFrame);
    tipsBackground_->setAttribute(Qt::WA_StyledBackground, true);
    // The hint's tint and its red edge.
    tipsBackground_->setStyleSheet(QStringLiteral(
        "#tipsBackground { background: rgba(254, 251, 233, 255); border: 1px solid red; }"));
    tipsLabel_ = new QLabel(tipsBackground_);
    tipsLabel_->setGeometry(8, 4, kTipsFrame.width() - 16, kTipsFrame.height() - 8);
    tipsLabel_->setWordWrap(true);
    QFont tipsFont(QStringLiteral("Helvetica"));
    tipsFont.setPixelSize(13);
    tipsLabel_->setFont(tipsFont);
    tipsLabel_->setStyleSheet(
        QStringLiteral("color: rgba(252, 96, 16, 255); background: transparent;"));
}

void InputSMSViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setAsAddComments();
    backgroundView_->setTouchDelegate(this);

    // A desktop has no on-screen keyboard, so this only matters on a phone or tablet
    // session, where the input method reports one.
    if (QInputMethod* input = QGuiApplication::inputMethod()) {
        connect(input, &QInputMethod::visibleChanged, this,
                &InputSMSViewController::onKeyboardVisibilityChanged);
    }

    // Import mode reuses the date row's place for the paste button, since an imported message has
    // no stored end date to show yet.
    if (type_ == kTypeImport) {
        tipsLabel_->setText(QStringLiteral(
            "提示：复制团购网站发来的短信，点“粘贴短信内容”，再点右上角的“完成”即可导入。"));
        dateLabel_->hide();
        expireDateextView_->hide();
        CustomButton* paste = CustomizeControl::getCustomizedRechargeButton(
            this, [this] { pasteSMSContent(); }, kPasteTitle, kPasteButtonHeight, kColumnWidth);
        paste->setParent(content_);
        // The label is hidden but keeps its geometry, so its position (10, 168) is still valid for
        // the button.
        paste->move(dateLabel_->pos());
        paste->show();
        pasteButton_ = paste;
        // A resize can run widenFields before this button exists, and widenFields skips a null
        // button and returns early when the width is unchanged, so the button is widened here to
        // the current extra width.
        paste->resize(kColumnWidth + fieldsExtra_, kPasteButtonHeight);
    } else {
        tipsLabel_->setText(QStringLiteral("提示：备注会显示在团购条目的下方，可随时修改。"));
    }
    // Drawn last so that framesDrawn_ only turns true once the mode is known and the views have
    // their sizes.
    drawFrames();
}

void InputSMSViewController::setAsAddComments() {
    // Import mode, or memo mode without a deal, keeps the empty editable fields.
    if (type_ != kTypeComments || !tuanData_) return;
    smsContetnTextView_->setReadOnly(true);
    smsContetnTextView_->setPlainText(tuanData_->tuanContent().value_or(QString()));
    // A deal without an end date shows the day of time 0 in the local time zone.
    expireDateextView_->setPlainText(mediumDateText(tuanData_->endDate().value_or(0)));
    QString memo = tuanData_->comments().value_or(QString());
    // The prefix is removed only when the memo starts with it; a memo without it is shown
    // unchanged.
    if (memo.startsWith(kMemoPrefix)) memo.remove(0, kMemoPrefix.size());
    commetnsTextView_->setPlainText(memo);
    // The guard keeps a second call from adding a second row and growing the content again.
    if (!corrections_) {
        // Below the hint, so that everything above stays where it was.
        corrections_ = new DealCorrectionFields(content_, kContentHeight, expireDateextView_,
                                                *tuanData_, &mediumDateText);
        // For example 374 + 30 + 10 gives a content height of 414.
        content_->resize(content_->width(),
                         kContentHeight + DealCorrectionFields::kRowHeight + kMargin);
    }
}

void InputSMSViewController::pasteSMSContent() {
    const std::optional<QString> pasted = platform::Pasteboard::string();
    // A clipboard without text is logged as "(null)" before being refused.
    platform::log(pasted.value_or(QStringLiteral("(null)")).toStdString());
    if (!pasted || pasted->isEmpty()) {
        GeneralTool::showAlertViewWithTitle(kNothingToPaste);
        return;
    }
    // Focus is given first so that the cursor left after the inserted text is visible in the
    // focused view.
    if (!smsContetnTextView_->hasFocus()) smsContetnTextView_->setFocus(Qt::OtherFocusReason);
    smsContetnTextView_->insertPastedText(*pasted);
}

void InputSMSViewController::hideKeyboard() {
    smsContetnTextView_->clearFocus();
    commetnsTextView_->clearFocus();
}

void InputSMSViewController::addSMSContent() {
    if (type_ == kTypeImport) {
        importMessage();
        return;
    }
    // A memo is saved only for a message the parser still reads, as on import.
    if (const auto refusal = DealActions::checkMessage(smsContetnTextView_->text())) {
        GeneralTool::showAlertViewWithTitle(DealActions::importText(*refusal));
        return;
    }
    // A type other than import or memo passes the check and saves nothing.
    if (type_ == kTypeComments) saveMemo();
}

void InputSMSViewController::importMessage() {
    const DealActions::ImportOutcome imported = DealActions::importMessage(
        smsContetnTextView_->text(), commetnsTextView_->toPlainText(), this);
    switch (imported.outcome) {
        case DealActions::Import::kImported:
            // The screen closes before the notice is shown; the notice carries the import's own
            // text followed by the long-press hint.
            ViewManager::singletonManager().dismissModalView();
            GeneralTool::showAlertViewWithTitle(imported.text() + kLongPressHint);
            return;
        case DealActions::Import::kSaveFailed:
            return;  // the store has shown why; the screen stays open
        // Every other outcome is a refusal whose text explains it, and the screen stays open for
        // the user to edit the message.
        default:
            GeneralTool::showAlertViewWithTitle(imported.text());
            return;
    }
}

void InputSMSViewController::saveMemo() {
    if (!tuanData_ || !tuanData_->tuanContent()) return;
    // The stored message text is the key under which both the memo and the corrections are saved.
    const QString key = *tuanData_->tuanContent();
    // The list reload is posted for the cell that opened this screen, when one did: it is
    // the cell's change the list shows.
    RefreshCellDelegate* cell = delegate();
    // A dynamic_cast to const void* gives the address of the whole cell object, not of its
    // RefreshCellDelegate base, so that address, rather than this screen, is posted as the sender.
    const void* sender = cell ? dynamic_cast<const void*>(cell) : this;
    if (DealActions::setMemo(key, commetnsTextView_->toPlainText(), sender).result !=
        DealActions::Result::kDone) {
        return;
    }
    // Both stay empty when the row was never built, as in import mode or memo mode without a deal.
    const auto day = corrections_ ? corrections_->changedDay() : std::nullopt;
    const auto shop = corrections_ ? corrections_->changedShop() : std::nullopt;
    // The correction runs only after the memo was stored and only when the day or shop actually
    // changed; if it fails, the screen stays open.
    if ((day || shop) &&
        DealActions::correct(key, day, shop, this).result != DealActions::Result::kDone) {
        return;
    }
    if (cell) cell->updateCell();
    ViewManager::singletonManager().dismissModalView();
    GeneralTool::showAlertViewWithTitle(kMemoSaved);
}

void InputSMSViewController::adjustForShowKeyboard(const QRectF& keyboardEndFrame) {
    if (!commetnsTextView_->hasFocus()) return;
    keyboardHeight_ = keyboardEndFrame.height();
    layoutBackground();
    // QRect::bottom() is top + height - 1, hence the + 1: the memo ends at 296, so with a 480-high
    // screen and a 216-high keyboard the scroller is 264 high and scrolls by 32.
    const int overlap = commetnsTextView_->geometry().bottom() + 1 - backgroundView_->height();
    if (overlap > 0) backgroundView_->verticalScrollBar()->setValue(overlap);
}

void InputSMSViewController::adjustForHideKeyboard(const QRectF& /*keyboardEndFrame*/) {
    // Only a memo view with focus moved the layout, so only then is it restored.
    if (!commetnsTextView_->hasFocus()) return;
    keyboardHeight_ = 0;
    layoutBackground();
}

void InputSMSViewController::onKeyboardVisibilityChanged() {
    QInputMethod* input = QGuiApplication::inputMethod();
    if (input->isVisible()) {
        // The rectangle is kept because the hide handler receives the last shown frame.
        lastKeyboardFrame_ = input->keyboardRectangle();
        adjustForShowKeyboard(lastKeyboardFrame_);
    } else {
        adjustForHideKeyboard(lastKeyboardFrame_);
    }
}

nlohmann::ordered_json InputSMSViewController::getDictionaryContent(const ParsedSMS& sms,
                                                                    const QString& content,
                                                                    const QString& commtents) {
    // A thin static wrapper around makeDealDictionary that adds nothing of its own.
    return makeDealDictionary(sms, content, commtents);
}

QString InputSMSViewController::mediumDateText(qint64 secondsSince1970) {
    // The interface is Chinese whatever the session's language.
    const QLocale locale(QLocale::Chinese, QLocale::China);
    // Qt names a short and a long style; the medium one is the long one without the
    // weekday and with the month abbreviated.
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The comma form is removed first; removing "dddd" first would leave a stray ", " at the
    // start, so "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", then "MMM d, yyyy".
    format.remove(QStringLiteral("dddd, "));
    format.remove(QStringLiteral("dddd "));
    format.remove(QStringLiteral("dddd"));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    format = format.trimmed();
    // The seconds are read in the local time zone before the date part is taken.
    const QDate date = QDateTime::fromSecsSinceEpoch(secondsSince1970).date();
    return locale.toString(date, format);
}

void InputSMSViewController::resizeEvent(QResizeEvent* event) {
    platform::ViewController::resizeEvent(event);
    layoutBackground();
}

bool InputSMSViewController::focusNextPrevChild(bool next) {
    QWidget* focused = focusWidget();
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // Only the message and memo views swap focus; any other focus falls through to Qt's normal
    // chain.
    QPlainTextEdit* other = focused == smsContetnTextView_ ? commetnsTextView_
                            : focused == commetnsTextView_ ? smsContetnTextView_
                                                           : nullptr;
    if (other) {
        other->setFocus(reason);
        // Scrolls the content so that the newly focused view is not hidden under the keyboard.
        backgroundView_->ensureWidgetVisible(other);
        return true;
    }
    return platform::ViewController::focusNextPrevChild(next);
}

void InputSMSViewController::layoutBackground() {
    // The scroller takes the screen's height minus the keyboard, clamped at 0 when the keyboard is
    // taller than the screen.
    const int height = std::max(0, this->height() - static_cast<int>(keyboardHeight_));
    backgroundView_->setGeometry(0, 0, width(), height);
    // The content never gets narrower than 320, so a narrow window scrolls sideways instead of
    // squeezing the frames.
    content_->resize(std::max(width(), kPhoneWidth), kContentHeight);
    // For example a 400-wide window gives 80 extra points, so the message view becomes 380 wide.
    widenFields(std::max(0, width() - kPhoneWidth));
}

void InputSMSViewController::widenFields(int extra) {
    // The frames are those of a 320-point screen; extra width goes to every field.
    if (extra == fieldsExtra_) return;
    fieldsExtra_ = extra;
    smsContetnTextView_->resize(kMessageFrame.width() + extra, kMessageFrame.height());
    expireDateextView_->resize(kExpireFrame.width() + extra, kExpireFrame.height());
    commetnsTextView_->resize(kMemoFrame.width() + extra, kMemoFrame.height());
    tipsBackground_->resize(kTipsFrame.width() + extra, kTipsFrame.height());
    // The label keeps its 8-point inset on each side inside the widened tint.
    tipsLabel_->resize(kTipsFrame.width() - 16 + extra, tipsLabel_->height());
    if (pasteButton_) pasteButton_->resize(kColumnWidth + extra, kPasteButtonHeight);
    // The framed backgrounds are composed for a size.
    if (framesDrawn_) drawFrames();
}

void InputSMSViewController::drawFrames() {
    framesDrawn_ = true;
    // In memo mode the message is read only, so only the memo gets the input frame.
    if (type_ == kTypeImport) drawInputBox(smsContetnTextView_);
    drawInputBox(commetnsTextView_);
}
