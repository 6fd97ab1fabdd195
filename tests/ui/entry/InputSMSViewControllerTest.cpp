// The import and memo screen: pasting, every branch of "完成", the memo mode, and what
// reaches the store and the service.
#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

#include <functional>

#include "DealScreenFixture.h"
#include "platform/widgets/Pasteboard.h"
#include "service/ApplicationNotifications.h"
#include "store/TuanData.h"
#include "ui/entry/InputSMSViewController.h"
#include "ui/entry/PastedTextEdit.h"
#include "ui/entry/RefreshCellDelegate.h"

namespace {

using testsupport::FixtureReply;

// Screens are opened through open; whether a screen has closed is judged by whether it is still
// the top of the navigation controller returned by the latest showWindow call.
class InputSMSTest : public DealScreenFixture {
protected:
    // Opens the screen in the given mode over the window's first screen.
    InputSMSViewController* open(int type, TuanData* deal = nullptr,
                                 RefreshCellDelegate* delegate = nullptr) {
        // Fetched again on every open, so isOpen compares against the controller the newest screen
        // was presented on.
        navigation = showWindow();
        auto* screen = new InputSMSViewController;
        screen->setType(type);
        screen->setTuanData(deal);
        screen->setDelegate(delegate);
        ViewManager::presentModalView(screen, false);
        // Loads the view now, so the text views and buttons exist before the test reads them.
        screen->loadViewIfNeeded();
        return screen;
    }
    bool isOpen(InputSMSViewController* screen) const {
        // The QPointer reads as null once that controller is deleted, and the screen then counts
        // as closed.
        return navigation && navigation->topViewController() == screen;
    }
    static qint64 endOfDay(int year, int month, int day) {
        // Last second of the given local day, the form in which an expiry date is expected in the
        // upload body; e.g. 2012-06-30 gives 23:59:59 of that day.
        return QDateTime(QDate(year, month, day), QTime(23, 59, 59)).toSecsSinceEpoch();
    }

    QPointer<CTabNavigationController> navigation;
};

// Counts updateCell calls, so a memo save can be checked to refresh its cell exactly once.
struct CountingCell : RefreshCellDelegate {
    void updateCell() override { ++updates; }
    int updates = 0;
};

TEST_F(InputSMSTest, PasteInsertsAtTheSelectionAndPutsTheCursorAfterIt) {
    InputSMSViewController* screen = open(InputSMSViewController::kTypeImport);
    QPlainTextEdit* message = screen->smsContetnTextView();

    platform::Pasteboard::setString(QStringLiteral("券号：42"));
    screen->pasteSMSContent();
    EXPECT_EQ(message->toPlainText(), QStringLiteral("券号：42"));
    // 券号：42 is five characters, so the cursor lands right after the pasted text.
    EXPECT_EQ(message->textCursor().position(), 5);
    EXPECT_FALSE(message->textCursor().hasSelection());

    // Select "：4" and paste over it.
    QTextCursor cursor = message->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    message->setTextCursor(cursor);
    platform::Pasteboard::setString(QStringLiteral("号码"));
    screen->pasteSMSContent();
    EXPECT_EQ(message->toPlainText(), QStringLiteral("券号号码2"));
    // Positions 2 to 4 (：4) become 号码, giving 券号 + 号码 + 2; the cursor sits after the insert at 2 +
    // 2 = 4.
    EXPECT_EQ(message->textCursor().position(), 4);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(InputSMSTest, AnEmptyClipboardPastesNothing) {
    InputSMSViewController* screen = open(InputSMSViewController::kTypeImport);
    screen->smsContetnTextView()->setPlainText(QStringLiteral("kept"));
    platform::Pasteboard::setString(QString());
    screen->pasteSMSContent();
    EXPECT_EQ(screen->smsContetnTextView()->toPlainText(), QStringLiteral("kept"));
    // The text stays as it was and the only notice names the empty clipboard.
    EXPECT_EQ(notices, QStringList{QStringLiteral("没有可以粘贴的内容")});
}

// Each refusal names its reason, stores nothing new, sends nothing and keeps the screen.
TEST_F(InputSMSTest, RefusedImportsKeepTheScreenOpen) {
    struct Case {
        const char* name;
        QString text;
        QString notice;
    };
    const Case cases[] = {
        {"empty", QString(), QStringLiteral("请输入团购短信内容")},
        {"no expiry date", QStringLiteral("您购买的双人套餐，券号：1234567890【美团网】"),
         QStringLiteral("请输入正确格式的团购短信内容")},
        {"already stored", kMeituan, QStringLiteral("此团购已经存在")},
        // A coupon message followed by far more text than any message holds: refused unread.
        {"too long", kMeituan + QString(65536, u'x'), QStringLiteral("短信内容过长")},
    };
    // The coupon is stored once beforehand, so the already-stored case finds it and every case can
    // check the deal count stays at one.
    ASSERT_TRUE(TuanData::addTuanData(InputSMSViewController::getDictionaryContent(
        ParserSMS::parse(kMeituan.toUtf8().constData()), kMeituan, QStringLiteral("备注："))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        // A fresh screen per case, since each refused import leaves its screen open.
        InputSMSViewController* screen = open(InputSMSViewController::kTypeImport);
        screen->smsContetnTextView()->setPlainText(c.text);
        screen->addSMSContent();
        // Leaves time for a close or a request the screen might start, so the checks below would
        // see it.
        testsupport::spinEventLoop(std::chrono::milliseconds(50));
        EXPECT_EQ(notices, QStringList{c.notice});
        EXPECT_TRUE(isOpen(screen));
        EXPECT_EQ(TuanData::getTuanDataList().size(), 1);
    }
    // Checked once after all cases: none of the refusals reached the service.
    EXPECT_TRUE(fixture.requests().isEmpty());
}

TEST_F(InputSMSTest, ImportStoresUploadsOnceAndCloses) {
    fixture.replyToAll(FixtureReply::answer(R"({"result":"ok","ids":[{"id":"7001"}]})"));
    int reloads = 0;
    // Counts the table reload broadcasts; the observer captures a local by reference, so it is
    // removed at the end of the test.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, MVN_UPDATE_TABLE_VIEW_MAIN, nullptr,
        [&](const platform::Notification&) { ++reloads; });
    InputSMSViewController* screen = open(InputSMSViewController::kTypeImport);
    screen->smsContetnTextView()->setPlainText(kMeituan);
    // Typed without the prefix; the store and the upload get it as 备注：给妈妈.
    screen->commetnsTextView()->setPlainText(QStringLiteral("给妈妈"));
    screen->addSMSContent();

    EXPECT_EQ(notices, QStringList{QStringLiteral("导入成功，长按条目可进行操作")});
    EXPECT_EQ(reloads, 1);
    // The log line and the saved picture checked below both carry the icon id 01.
    EXPECT_TRUE(logLines.contains(QStringLiteral("ICON ID IS 01")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !isOpen(screen); }));
    ASSERT_TRUE(waitForRequests(1));
    // Compared byte for byte: one JSON array holding sms, valid 0, the expiry as the end of
    // 2012-06-30, the prefixed memo and the store name, in that key order.
    const QByteArray body = R"([{"sms":")" + kMeituan.toUtf8() + R"(","valid":0,"expire":)" +
                            QByteArray::number(endOfDay(2012, 6, 30)) +
                            R"(,"memo":"备注：给妈妈","storename":"美团网"}])";
    EXPECT_EQ(fixture.requests().first().body, body);

    // The reply is handled asynchronously, so the test waits until the deal reads as synchronized.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const TuanData* deal = TuanData::getTuanData(kMeituan);
        return deal && deal->synchronized() == true;
    }));
    const TuanData* deal = TuanData::getTuanData(kMeituan);
    // The id 7001 from the reply's ids becomes the deal's recordid.
    EXPECT_EQ(deal->recordid(), QStringLiteral("7001"));
    EXPECT_EQ(deal->comments(), QStringLiteral("备注：给妈妈"));
    EXPECT_EQ(deal->tuanPicture(), QStringLiteral("01"));
    // A further pause with still one request shows the import uploads exactly once.
    testsupport::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(fixture.requests().size(), 1);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The stored text is the deal's key: it is the message as pasted (line breaks of every
// kind, no-break spaces and line separators kept), without the white space at its ends.
TEST_F(InputSMSTest, ThePastedMessageIsStoredAsPasted) {
    const struct {
        const char* name;
        QString pasted;
        std::function<void(InputSMSViewController&)> paste;
    } ways[] = {
        {"paste button",
         QStringLiteral("  您购买的俏江南双人精致午市套餐，\r\n美团券号：1234567890，密码：9876，\r"
                        "有效期至2012年6月30日，\u2028请在有效期内使用。\u00a0【美团网】\n "),
         [](InputSMSViewController& screen) { screen.pasteSMSContent(); }},
        {"Ctrl+V",
         QStringLiteral("\t您购买的俏江南双人精致午市套餐，\r\n美团券号：1234567891，密码：9876，\r"
                        "有效期至2012年6月30日，\u2028请在有效期内使用。\u00a0【美团网】\u3000"),
         [](InputSMSViewController& screen) {
             QTest::keyClick(screen.smsContetnTextView(), Qt::Key_V, Qt::ControlModifier);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // QString::trimmed removes white space at both ends, including the ideographic space
        // closing the second message, while inner line breaks and separators stay.
        const QString stored = way.pasted.trimmed();
        // Guards the data itself: after trimming, each message runs exactly from 您 to 】.
        ASSERT_TRUE(stored.startsWith(u'您') && stored.endsWith(u'】'));
        notices.clear();
        platform::Pasteboard::setString(way.pasted);
        InputSMSViewController* screen = open(InputSMSViewController::kTypeImport);
        screen->smsContetnTextView()->setFocus();
        way.paste(*screen);
        screen->addSMSContent();
        EXPECT_EQ(notices, QStringList{QStringLiteral("导入成功，长按条目可进行操作")});
        EXPECT_NE(TuanData::getTuanData(stored), nullptr);

        // The same message again, now with one more blank at its end, is the same deal.
        platform::Pasteboard::setString(stored + u' ');
        screen = open(InputSMSViewController::kTypeImport);
        screen->smsContetnTextView()->setFocus();
        way.paste(*screen);
        screen->addSMSContent();
        // The import notice from above is still first in notices, so only the last entry is
        // checked.
        EXPECT_EQ(notices.last(), QStringLiteral("此团购已经存在"));
    }
    // The two messages differ in coupon number, so each way stored one deal and neither repeat
    // added one.
    EXPECT_EQ(TuanData::getTuanDataList().size(), 2);
}

TEST_F(InputSMSTest, PastedLineBreaksSurviveEditsAndTypedOnesAreLineFeeds) {
    InputSMSViewController* screen = open(InputSMSViewController::kTypeImport);
    // The message view is read as a PastedTextEdit, whose text() is checked for the line breaks as
    // pasted.
    auto* message = static_cast<PastedTextEdit*>(screen->smsContetnTextView());
    message->setFocus();
    platform::Pasteboard::setString(QStringLiteral("a\r\nb\rc"));
    screen->pasteSMSContent();
    EXPECT_EQ(message->text(), QStringLiteral("a\r\nb\rc"));
    // Return typed after c adds a line feed, kept next to the pasted \r\n and \r.
    QTest::keyClick(message, Qt::Key_Return);  // a new line typed after "c"
    QTest::keyClicks(message, QStringLiteral("d"));
    message->moveCursor(QTextCursor::Start);
    // End from the start goes to the end of the first line, right after a, where the next paste
    // lands.
    QTest::keyClick(message, Qt::Key_End);
    platform::Pasteboard::setString(QStringLiteral("1\u20292"));  // pasted inside the first line
    screen->pasteSMSContent();
    // The pasted paragraph separator stays inside the first line's text, the pasted breaks stay as
    // they were and the typed one is \n.
    EXPECT_EQ(message->text(), QStringLiteral("a1\u20292\r\nb\rc\nd"));
    message->selectAll();
    QTest::keyClick(message, Qt::Key_Delete);
    // Selecting all and deleting empties the text, kept line breaks included.
    EXPECT_EQ(message->text(), QString());
}

// Tab goes between the message and the memo instead of typing a tab.
TEST_F(InputSMSTest, TabMovesBetweenMessageAndMemo) {
    for (const int type :
         {InputSMSViewController::kTypeImport, InputSMSViewController::kTypeComments}) {
        SCOPED_TRACE(type);
        InputSMSViewController* screen = open(type);
        QPlainTextEdit* message = screen->smsContetnTextView();
        QPlainTextEdit* memo = screen->commetnsTextView();
        message->setFocus();
        QTest::keyClick(message, Qt::Key_Tab);
        EXPECT_EQ(screen->window()->focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_Tab);
        EXPECT_EQ(screen->window()->focusWidget(), message);
        QTest::keyClick(message, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(screen->window()->focusWidget(), memo);
        EXPECT_FALSE(message->toPlainText().contains(u'\t'));
        EXPECT_FALSE(memo->toPlainText().contains(u'\t'));
    }
}

TEST_F(InputSMSTest, MemoModeShowsTheDealWithoutThePrefix) {
    ASSERT_TRUE(TuanData::addTuanData(InputSMSViewController::getDictionaryContent(
        ParserSMS::parse(kMeituan.toUtf8().constData()), kMeituan, QStringLiteral("备注：abc"))));
    // A Chinese default locale only while the screen opens, set back to C right after so later
    // tests are unaffected.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    InputSMSViewController* screen =
        open(InputSMSViewController::kTypeComments, TuanData::getTuanData(kMeituan));
    QLocale::setDefault(QLocale::c());

    EXPECT_EQ(screen->smsContetnTextView()->toPlainText(), kMeituan);
    EXPECT_TRUE(screen->smsContetnTextView()->isReadOnly());
    EXPECT_EQ(screen->expireDateextView()->toPlainText(), QStringLiteral("2012年6月30日"));
    // The memo is shown without its 备注： prefix, and no paste button is created.
    EXPECT_EQ(screen->commetnsTextView()->toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(screen->pasteButton(), nullptr);
}

// The interface is Chinese, so its dates are too, whatever the session's language.
TEST_F(InputSMSTest, DatesAreChineseWhateverTheLocale) {
    // Three session locales, including the C locale; the expected text never changes.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        EXPECT_EQ(InputSMSViewController::mediumDateText(endOfDay(2012, 6, 30)),
                  QStringLiteral("2012年6月30日"));
        // A two-digit month with a one-digit day shows neither is zero-padded.
        EXPECT_EQ(InputSMSViewController::mediumDateText(endOfDay(2026, 12, 1)),
                  QStringLiteral("2026年12月1日"));
    }
    QLocale::setDefault(QLocale::c());
}

// Saving keeps the "备注：" prefix, tells the cell, closes the screen; an empty memo is
// the prefix alone.
TEST_F(InputSMSTest, SavingAMemoStoresItWithThePrefix) {
    const struct {
        QString typed;
        QString stored;
    } cases[] = {{QStringLiteral("abc"), QStringLiteral("备注：abc")},
                 {QString(), QStringLiteral("备注：")}};
    ASSERT_TRUE(TuanData::addTuanData(InputSMSViewController::getDictionaryContent(
        ParserSMS::parse(kMeituan.toUtf8().constData()), kMeituan, QStringLiteral("备注：abc"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        notices.clear();
        // A new cell per case, so each save must refresh it exactly once.
        CountingCell cell;
        InputSMSViewController* screen =
            open(InputSMSViewController::kTypeComments, TuanData::getTuanData(kMeituan), &cell);
        screen->commetnsTextView()->setPlainText(c.typed);
        screen->addSMSContent();
        EXPECT_EQ(notices, QStringList{QStringLiteral("添加备注成功")});
        EXPECT_EQ(cell.updates, 1);
        EXPECT_EQ(TuanData::getTuanData(kMeituan)->comments(), c.stored);
        // After a memo save the deal reads as not synchronized.
        EXPECT_EQ(TuanData::getTuanData(kMeituan)->synchronized(), false);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !isOpen(screen); }));
    }
    EXPECT_TRUE(fixture.requests().isEmpty());  // the memo goes out with the next upload
}

TEST_F(InputSMSTest, AnyOtherModeStoresNothing) {
    // Type 0 is used as a mode the screen does not act on: adding neither notifies, stores nor
    // closes.
    InputSMSViewController* screen = open(0);
    screen->smsContetnTextView()->setPlainText(kMeituan);
    screen->addSMSContent();
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(TuanData::getTuanDataList().isEmpty());
    EXPECT_TRUE(isOpen(screen));
}

}  // namespace
