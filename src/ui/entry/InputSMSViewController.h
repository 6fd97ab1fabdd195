#pragma once

#include <QRectF>
#include <QString>

#include <nlohmann/json.hpp>

#include "parser/ParserSMS.h"
#include "platform/widgets/ViewController.h"
#include "platform/WeakDelegate.h"
#include "ui/entry/PastedTextEdit.h"
#include "ui/entry/TouchableViewDelegate.h"

class QLabel;
class QPlainTextEdit;
class QWidget;
class RefreshCellDelegate;
class TouchableView;
class DealCorrectionFields;
class TuanData;

// The screen through which deals come in and memos are edited.
//
// Import mode (type 1): the user pastes or types a coupon message and a memo; "完成"
// parses the message, stores the new deal, uploads it and closes the screen. Memo mode
// (type 2): the deal's message is shown read only with its expiry date, and "完成" saves
// the edited memo. The caller sets the type (and, for memo mode, the deal and the
// delegate) before the screen loads, then opens it with ViewManager::presentModalView.
// Every outcome is told through the notice (GeneralTool::showAlertViewWithTitle); on any
// failure the screen stays open and nothing is stored.
class InputSMSViewController : public platform::ViewController, public TouchableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kTypeImport = 1;
    static constexpr int kTypeComments = 2;

    // Puts the "完成" button (running addSMSContent) on the right of the navigation bar.
    explicit InputSMSViewController(QWidget* parent = nullptr);
    ~InputSMSViewController() override;

    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    // The deal whose memo is edited; owned by the store, which outlives the screen.
    TuanData* tuanData() const { return tuanData_; }
    void setTuanData(TuanData* deal) { tuanData_ = deal; }

    // Told updateCell() after a memo was saved. Not owned: a delegate that is a QObject
    // and goes away first is no longer called; any other must outlive the screen.
    RefreshCellDelegate* delegate() const;
    void setDelegate(RefreshCellDelegate* delegate);

    // The views, for the list screen's tests and the screenshots.
    TouchableView* backgroundView() const { return backgroundView_; }
    QPlainTextEdit* smsContetnTextView() const { return smsContetnTextView_; }
    QPlainTextEdit* expireDateextView() const { return expireDateextView_; }
    QPlainTextEdit* commetnsTextView() const { return commetnsTextView_; }
    QLabel* tipsLabel() const { return tipsLabel_; }
    QWidget* tipsBackground() const { return tipsBackground_; }
    QLabel* dateLabel() const { return dateLabel_; }
    // Memo mode with a deal: the end date and shop name corrections; else nullptr.
    DealCorrectionFields* corrections() const { return corrections_; }
    // The paste button of import mode; nullptr in any other mode.
    QWidget* pasteButton() const { return pasteButton_; }

    // Frames the text views, shows the deal in memo mode (setAsAddComments), adds the
    // paste button in import mode, and starts following the on-screen keyboard.
    void viewDidLoad() override;

    // Memo mode with a deal only: the message (read only), the end date in the medium
    // date style (mediumDateText), and the memo without its leading "备注：".
    void setAsAddComments();

    // Replaces the message view's selection by the clipboard's text and puts the cursor
    // after it; an empty or non-text clipboard gives "没有可以粘贴的内容" instead.
    void pasteSMSContent();

    // Both text views give up the keyboard focus (a touch on the background).
    void hideKeyboard() override;

    // "完成": checks and parses the message, then stores the deal (import) or the memo
    // (memo mode), closes the screen and tells the user. See the source for each branch.
    // The message is stored as it was pasted (PastedTextEdit), without the white space at
    // its start and end, so that the same message pasted again is found as the same deal.
    void addSMSContent();

    // The on-screen keyboard (end frame in this screen's coordinates) is coming or going:
    // while the memo view has the focus, the background shrinks by the keyboard's height
    // and scrolls the memo view into sight, and grows back afterwards.
    void adjustForShowKeyboard(const QRectF& keyboardEndFrame);
    void adjustForHideKeyboard(const QRectF& keyboardEndFrame);

    // The deal dictionary of a parsed message (makeDealDictionary): "sms", "valid",
    // "expire", "comments", "storename", "pictureID".
    static nlohmann::ordered_json getDictionaryContent(const ParsedSMS& sms, const QString& content,
                                                       const QString& commtents);

    // The medium date style of the Chinese locale, whatever the session's language: year,
    // month and day ("2012年6月30日"), no weekday and no time.
    static QString mediumDateText(qint64 secondsSince1970);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab go from the message to the memo and back.
    bool focusNextPrevChild(bool next) override;

private:
    void buildViews();
    void layoutBackground();
    void widenFields(int extra);
    void drawFrames();
    void onKeyboardVisibilityChanged();
    // What "完成" does in each mode.
    void importMessage();
    void saveMemo();

    int type_ = 0;
    TuanData* tuanData_ = nullptr;
    platform::WeakDelegate<RefreshCellDelegate> delegate_;

    TouchableView* backgroundView_ = nullptr;
    QWidget* content_ = nullptr;
    PastedTextEdit* smsContetnTextView_ = nullptr;
    QPlainTextEdit* expireDateextView_ = nullptr;
    QPlainTextEdit* commetnsTextView_ = nullptr;
    QLabel* tipsLabel_ = nullptr;
    QWidget* tipsBackground_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QWidget* pasteButton_ = nullptr;
    int fieldsExtra_ = 0;  // points the window is wider than 320
    bool framesDrawn_ = false;
    DealCorrectionFields* corrections_ = nullptr;
    qreal keyboardHeight_ = 0;
    QRectF lastKeyboardFrame_;
};
