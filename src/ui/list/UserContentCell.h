#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/widgets/ActionSheetDelegate.h"
#include "platform/widgets/AlertDelegate.h"
#include "platform/widgets/LongPressRecognizer.h"
#include "platform/widgets/TableViewCell.h"
#include "ui/entry/RefreshCellDelegate.h"
#include "ui/list/TouchableCell.h"
#include "ui/list/TouchableCellDelegate.h"
#include "ui/text/DSURLView.h"
#include "ui/text/DSURLViewDelegate.h"

class LineBreakLabel;
class RemoveMailDelegate;
class TuanData;

namespace Ui {
class UserContentCell;
}

// One deal in the deal list: the shop's icon, the shop's name, the reminder text coloured
// by how near the end date is, the whole message with its links and numbers tappable,
// and the user's memo under it, on a background that darkens while pressed.
//
// The cell is built from the layout file UserContentCell.ui (reuse identifier
// "UserContentCell"); the list makes it, sets its delegate and calls setContent() for
// each row it shows. A long press opens the deal's action menu; a tapped number opens the
// number menu, a tapped link the web page screen. Every change is made in the store
// (TuanData), reported to the service (TuanDelegate), shown in the list (the delegate and
// MVN_UPDATE_TABLE_VIEW_MAIN) and told to the user with the notice.
//
// A menu or confirmation acts on the deal it was opened for, even when the list has
// meanwhile reloaded and handed this cell another deal.
class UserContentCell : public platform::TableViewCell,
                        public TouchableCellDelegate,
                        public DSURLViewDelegate,
                        public platform::ActionSheetDelegate,
                        public platform::AlertDelegate,
                        public RefreshCellDelegate {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("UserContentCell");

    static constexpr qreal kCellLabelWidth = 232.0;  // message text and memo, 320 wide
    static constexpr int kPhoneWidth = 320;          // the width the layout is drawn for
    static constexpr qreal kTextTop = 26.0;          // the message's top within the row
    static constexpr qreal kTextBottomGap = 6.0;     // below the message
    static constexpr qreal kMinimumHeight = 72.0;
    static constexpr int kFarExpiryDays = 7;  // more whole days than this: the far colour
    static constexpr qreal kSecondsPerDay = 86400.0;

    static inline const QColor kShopNameColor = QColor::fromRgbF(0.992f, 0.431f, 0.141f);
    // The mark of a deal not backed up yet: a quiet grey, never an alarm colour.
    static inline const QColor kBackupMarkColor = QColor(0x9a, 0x9a, 0x9a);
    static inline const QColor kMemoColor = QColor::fromRgbF(0.984f, 0.506f, 0.231f);
    static inline const QColor kFarExpiryColor = QColor::fromRgbF(0.0f, 0.702f, 0.133f);

    // Texts of the menus and the delete confirmation.
    static inline const QString kMenuTitle = QStringLiteral("请选择操作");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kAddComments = QStringLiteral("添加备注");
    static inline const QString kCancelReminder = QStringLiteral("取消提醒");
    static inline const QString kRestoreReminder = QStringLiteral("恢复提醒");
    static inline const QString kMarkUsed = QStringLiteral("标记为已使用");
    static inline const QString kMarkNotUsed = QStringLiteral("标记为未使用");
    static inline const QString kForward = QStringLiteral("转发给好友");
    static inline const QString kDelete = QStringLiteral("删除此条目");
    static inline const QString kRecommend = QStringLiteral("推荐Mivora管家给好友");
    static inline const QString kCallNumber = QStringLiteral("拨打此号码");
    static inline const QString kCopyNumber = QStringLiteral("复制此号码");
    static inline const QString kDeleteTitle = QStringLiteral("确认删除");
    static inline const QString kDeleteMessage =
        QStringLiteral("删除操作无法恢复，确认\n删除此条目吗？");
    static inline const QString kConfirm = QStringLiteral("确定");

    // Builds the cell from its layout file. It shows nothing until setContent().
    explicit UserContentCell(QWidget* parent = nullptr);
    ~UserContentCell() override;

    // --- Presentation -----------------------------------------------------------------

    // Shows deal (not owned; deals live as long as the store). nullptr shows nothing new.
    // A cell wider than 320 points (resized before) gives the extra width to the message
    // and memo column; the shop name widens and the reminder text stays at the right.
    void setContent(TuanData* deal);
    TuanData* tuanData() const { return tuanData_; }

    // The row height for a deal: its message laid out as the cell lays it out, 26 points
    // below the top, plus 6, plus the memo's wrapped height at width 232 when there is a
    // memo; at least 72. Equals the height of the cell's background after setContent().
    // labelWidth: the message and memo column, labelWidthFor() the cell's width.
    static qreal measureCellHeight(const QString& text, const std::optional<QString>& comments,
                                   qreal labelWidth = kCellLabelWidth);
    // The message and memo column of a cell cellWidth points wide (232 up to 320).
    static qreal labelWidthFor(int cellWidth);
    static qreal getCellLabelWidth() { return kCellLabelWidth; }

    // The list (not owned); the list clears it or outlives the cell.
    RemoveMailDelegate* delegate() const { return delegate_; }
    void setDelegate(RemoveMailDelegate* delegate) { delegate_ = delegate; }

    // The views of the layout, and the message view (made anew by each setContent()).
    QWidget* headImageView() const;
    QLabel* starsImageView() const;
    TouchableCell* touchBackground() const;
    QLabel* nameLabel() const;
    QLabel* timeLabel() const;
    LineBreakLabel* commentsLabel() const;
    // "未备份" in small grey type after the shop name, shown while the deal is not backed up
    // (not synchronised); hidden when the name leaves no room for it.
    QLabel* backupMark() const { return backupMark_; }
    DSURLView* urlView() const { return urlView_; }
    platform::LongPressRecognizer* longPressRecognizer() const { return longPress_; }

    // The colour setTipLabel() gave the reminder text; nullopt when it set none.
    std::optional<QColor> tipColor() const { return tipColor_; }
    // The colour of the reminder text for a deal state and an end date, at now
    // (platform::Clock); nullopt where none is set (an active deal without end date, a
    // deleted deal).
    static std::optional<QColor> tipColorFor(int state, qint64 endDate, qint64 now);

    // Pressed and normal look of the background (TouchableCellDelegate).
    void changeBackGround() override;
    void resetBackGround() override;

    // Removes the old icon before the table hands the cell out again.
    void prepareForReuse() override;

    // --- Actions ----------------------------------------------------------------------

    // The long press: opens the deal's action menu when the press has just begun. A deal
    // whose end date (not 0) has come gets the short menu, any other the full one.
    void longPressOnCell(platform::LongPressRecognizer& recognizer);

    // The titles of the other buttons (cancel "取消" comes after them) of the action menu
    // the shown deal gets at now.
    QStringList menuButtonTitles(qint64 now) const;

    // Both menus and the number menu: acts on the pressed button's title.
    void clickedButtonAtIndex(platform::ActionSheet& sheet, int buttonIndex) override;
    // The delete confirmation: "确定" (index 1) deletes.
    void clickedButtonAtIndex(platform::Alert& alert, int buttonIndex) override;

    // A tapped piece of the message: text holding a decimal digit is a number and opens the
    // number menu; other text is a link and opens the web page screen.
    void urlWasClicked(DSURLView* view, const QString& urlString) override;
    void showWebPage(const QString& link);
    const QString& clickedNumber() const { return clickedNumber_; }

    // The actions, on the shown deal. Each store change that succeeds refreshes the list,
    // tells the user the new reminder text and reports the change to the service; one that
    // fails (the deal is gone) does nothing more.
    void confirmRemoveTuanData();
    void addComments();
    void setReminder(bool cancelled);
    void markAsUsed(bool used);
    void sendSMSOut();

    // The deal changed in the store (and the change posted the list's reload): the list
    // refreshes its row, and the notice says "状态更新为 <new reminder text>". The memo
    // screen calls it after saving a memo.
    void updateCell() override;

    // Opens the recommend screen over the current screen.
    static void recommendToFriend();

private:
    // The layout file's shop name width and reminder text position, at 320 points.
    static constexpr int kNameWidth = 128;
    static constexpr int kTimeX = 202;

    void widenTo(int cellWidth);
    void drawIcon();
    void setMailContent(const QString& text);
    void initializeBackground(const QString& text);
    void layoutControllers();
    void setTuanNameLabel();
    void setTipLabel();
    void setCommentsLabel();
    void addGestureRecongnizer();
    void paintBackground(const QString& top, const QString& middle, const QString& bottom);

    void showMenu(const QStringList& buttons);
    void dispatch(const QString& title);
    void confirmRemoveTuanData(TuanData* deal);
    void addComments(TuanData* deal);
    void setReminder(TuanData* deal, bool cancelled);
    void markAsUsed(TuanData* deal, bool used);
    void sendSMSOut(TuanData* deal);
    void updateCell(TuanData* deal);
    void removeTuanData(TuanData* deal);
    void callNumber();
    void copyNumber();
    // Shows backupMark() after the name when the deal is not backed up.
    void setBackupMark();
    // Opens the memo screen for deal with this cell as its delegate.
    void openMemoScreen(TuanData* deal);

    Ui::UserContentCell* ui_;
    TuanData* tuanData_ = nullptr;
    // The deal the last menu, confirmation or memo screen was opened for.
    TuanData* actionDeal_ = nullptr;
    RemoveMailDelegate* delegate_ = nullptr;
    qreal labelWidth_ = kCellLabelWidth;
    QPointer<DSURLView> urlView_;
    platform::LongPressRecognizer* longPress_ = nullptr;
    std::optional<QColor> tipColor_;
    QLabel* backupMark_;
    QString clickedNumber_;
};
