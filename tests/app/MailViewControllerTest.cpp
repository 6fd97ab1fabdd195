// The deal list: its rows, the reload and upload notifications, the launch counter rule,
// and a whole import from the "手工导入" button to the service's answer.
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>

#include "DealListFixture.h"
#include "platform/PropertyList.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/widgets/Pasteboard.h"
#include "platform/widgets/TableView.h"
#include "service/ApplicationNotifications.h"
#include "store/DealDictionary.h"
#include "ui/entry/InputSMSViewController.h"
#include "ui/list/MailViewController.h"
#include "ui/list/UserContentCell.h"
#include "ui/share/RecommendViewController.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"

namespace {

using testsupport::FixtureReply;
using testsupport::waitUntil;

// Shown by a load of an empty list while the launch count it reads is below 20 and is not the text
// "3"; a load that asks for a recommendation shows the alert instead of this notice.
const QString kEmptyNotice = QStringLiteral("请选择右上角按钮导入团购短信");
const QString kRecommend = QStringLiteral("推荐给好友");

class MailViewControllerTest : public DealListFixture {
protected:
    // Reads back the text stored under kCounterKey, so a value is compared exactly as it was
    // written; "(none)" stands for a file that cannot be read as a property list.
    static QString counterText() {
        const auto dictionary =
            platform::PropertyList::readDictionary(MailViewController::counterFilePath());
        return dictionary ? dictionary->value(QLatin1String(MailViewController::kCounterKey))
                          : QStringLiteral("(none)");
    }

    // Replaces the whole counter file with the given dictionary before the next load reads it.
    static void writeCounter(const platform::PropertyList::Dictionary& dictionary) {
        ASSERT_TRUE(platform::PropertyList::writeDictionary(MailViewController::counterFilePath(),
                                                            dictionary));
    }

    // Loads a list screen (outside any window) once; returns what the user was shown.
    QString loadOnce() {
        // Notices and alerts left by an earlier load must not be counted: the notices are emptied,
        // old alerts are queued for deletion, and the short spin lets those deletions run before
        // the new screen loads.
        notices.clear();
        for (platform::Alert* alert : platform::Alert::visibleAlerts()) alert->deleteLater();
        testsupport::spinEventLoop(std::chrono::milliseconds(1));
        // A fresh controller each time, destroyed on return; loading its view is what reads the
        // counter, writes the next count and decides which notice or alert appears.
        MailViewController list;
        list.loadViewIfNeeded();
        // Notices come first, then one "alert <title>" entry per visible alert, joined with '|';
        // an empty string means the load showed nothing.
        const QList<platform::Alert*> alerts = platform::Alert::visibleAlerts();
        QStringList shown = notices;
        for (const platform::Alert* alert : alerts)
            shown << QStringLiteral("alert ") + alert->title();
        return shown.join(u'|');
    }

    // Null when the navigation item has no right item or that item is not a button.
    static QAbstractButton* rightButton(platform::ViewController* screen) {
        return qobject_cast<QAbstractButton*>(screen->navigationItem()->rightItem());
    }
};

TEST_F(MailViewControllerTest, TwentyLoadsFromAFreshInstallation) {
    // A fresh install counts as 1 on its first load, so load n reads n and writes n + 1: load 3
    // reads "3" and shows only the recommendation, loads 1, 2 and 4 to 19 show the empty-list
    // notice, and loads 20 and 21 show nothing.
    for (int load = 1; load <= 21; ++load) {
        SCOPED_TRACE(load);
        const QString expected = load == 3   ? QStringLiteral("alert ") + kRecommend
                                 : load < 20 ? kEmptyNotice
                                             : QString();
        EXPECT_EQ(loadOnce(), expected);
        EXPECT_EQ(counterText(), QString::number(load + 1));
    }
}

// The count text is compared as text: only "3" asks for a recommendation.
TEST_F(MailViewControllerTest, CounterFilesOfEveryShape) {
    // Each case gives the file's contents, what the load shows and the count it writes. The count
    // is read as a leading integer: "12abc" gives 12 and " +25" gives 25, text with no leading
    // digits or a missing key gives 0 and writes "1", and "99999999999" stays at 2147483647
    // instead of wrapping. "03" reads as 3 but is not the text "3", so it gets the plain notice.
    const struct {
        const char* name;
        std::optional<platform::PropertyList::Dictionary> file;
        QString shown;
        QString written;
    } cases[] = {
        {"three", platform::PropertyList::Dictionary{{"countKey", "3"}},
         QStringLiteral("alert ") + kRecommend, "4"},
        {"zero three", platform::PropertyList::Dictionary{{"countKey", "03"}}, kEmptyNotice, "4"},
        {"no count key", platform::PropertyList::Dictionary{{"other", "3"}}, kEmptyNotice, "1"},
        {"twenty", platform::PropertyList::Dictionary{{"countKey", "20"}}, QString(), "21"},
        {"not a number", platform::PropertyList::Dictionary{{"countKey", "many"}}, kEmptyNotice,
         "1"},
        {"digits then letters", platform::PropertyList::Dictionary{{"countKey", "12abc"}},
         kEmptyNotice, "13"},
        {"blank and sign", platform::PropertyList::Dictionary{{"countKey", " +25"}}, QString(),
         "26"},
        {"largest int", platform::PropertyList::Dictionary{{"countKey", "99999999999"}}, QString(),
         "2147483647"},
        {"not a property list", std::nullopt, kEmptyNotice, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the file afresh, so no case depends on what the previous load wrote.
        if (c.file) {
            writeCounter(*c.file);
        } else {
            // Plain text instead of a property list: the file cannot be read, and the count is
            // then taken as on a fresh install, writing "2".
            QFile file(MailViewController::counterFilePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("countKey=3");
        }
        EXPECT_EQ(loadOnce(), c.shown);
        EXPECT_EQ(counterText(), c.written);
    }
}

// A stored deal removes the empty-list notice, yet the load still counts: the fresh count of 1
// becomes 2.
TEST_F(MailViewControllerTest, NoHintOverAListWithDeals) {
    storeMessage(kMeituan);
    EXPECT_EQ(loadOnce(), QString());
    EXPECT_EQ(counterText(), QStringLiteral("2"));
}

// writeCounter makes this the third launch, so showing the list raises exactly one alert; its
// recommend button pushes the recommend screen, which can happen after the press returns, hence
// the wait.
TEST_F(MailViewControllerTest, TheRecommendationOpensTheRecommendScreen) {
    writeCounter({{"countKey", "3"}});
    showList();
    const QList<platform::Alert*> alerts = platform::Alert::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->message(),
              QStringLiteral("如果您喜欢Mivoravidi，请帮忙推荐给您的好友，让更多人使用！"));
    ASSERT_TRUE(alerts.first()->pressButtonWithTitle(kRecommend));
    EXPECT_TRUE(waitUntil([&] {
        return qobject_cast<RecommendViewController*>(navigation->topViewController()) != nullptr;
    }));
}

TEST_F(MailViewControllerTest, RowsFollowTheStoreOnEveryReload) {
    // The list starts with one empty section; on each reload notification the rows are read from
    // the store again and ordered by end date, sooner first, whatever the order of storing.
    MailViewController* list = showList();
    EXPECT_EQ(list->mainTableView()->numberOfSections(), 1);
    EXPECT_EQ(list->mainTableView()->numberOfRowsInSection(0), 0);

    storeMessage(kDianping);  // ends 2012-07-31
    storeMessage(kMeituan);   // ends 2012-06-30: sooner, so first
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotification(MVN_UPDATE_TABLE_VIEW_MAIN, this);
    EXPECT_EQ(rows(*list), (QStringList{kMeituan, kDianping}));
    EXPECT_EQ(list->mainTableView()->numberOfRowsInSection(0), 2);

    ASSERT_TRUE(TuanData::removeTuanData(kMeituan));
    // Two reloads in a row still give one row: a reload replaces the rows rather than adding to
    // them.
    center.postNotification(MVN_UPDATE_TABLE_VIEW_MAIN, this);
    center.postNotification(MVN_UPDATE_TABLE_VIEW_MAIN, this);
    EXPECT_EQ(rows(*list), QStringList{kDianping});
    EXPECT_EQ(list->mainTableView()->numberOfRowsInSection(0), 1);
}

TEST_F(MailViewControllerTest, RowHeightsAreTheCellsMeasuredHeights) {
    // A long memo makes this row's height differ from a plain cell's, so the check compares
    // against the cell's own measurement of the deal's content and comments.
    storeMessage(kMeituan, QStringLiteral("备注：周末和妈妈一起去，记得提前一天打电话订位子"));
    MailViewController* list = showList();
    // mailArray is in row order, so its first deal is row 0.
    const TuanData* deal = list->mailArray().first();
    EXPECT_DOUBLE_EQ(list->mainTableView()->rectForRowAtIndexPath({0, 0}).height(),
                     UserContentCell::measureCellHeight(*deal->tuanContent(), deal->comments()));
    auto* cell =
        qobject_cast<UserContentCell*>(list->mainTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("UserContentCell"));
    EXPECT_EQ(cell->selectionStyle(), platform::TableViewCell::SelectionStyle::None);
}

TEST_F(MailViewControllerTest, UnsynchronisedDealsGoOutAtLoadAndOnRequest) {
    storeMessage(kMeituan);
    MailViewController* list = showList();
    // Showing a list that holds an unsynchronised deal starts an upload at once: one addsms
    // request whose body carries the message text.
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_TRUE(fixture.requests().first().target.startsWith("/fvandel.php?ac=addsms"));
    EXPECT_TRUE(fixture.requests().first().body.contains(kMeituan.toUtf8()));
    // While an upload is under way the list starts no second one: let the first one end.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return list->findChildren<BatchUpload*>().isEmpty(); }));

    // The deal has not been marked synchronised yet, so the upload notification sends it again as
    // a second request.
    platform::NotificationCenter::defaultCenter().postNotification(MVN_UPLOAD_UNSYNCHRONIZED_DATA,
                                                                   this);
    ASSERT_TRUE(waitForRequests(2));

    // With everything acknowledged nothing more is sent.
    ASSERT_TRUE(TuanData::markSynchronized(kMeituan));
    // Once the store marks the deal synchronised, the same notification finds nothing to send; the
    // 100 ms spin gives any stray request time to arrive before the count is checked.
    platform::NotificationCenter::defaultCenter().postNotification(MVN_UPLOAD_UNSYNCHRONIZED_DATA,
                                                                   this);
    testsupport::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(fixture.requests().size(), 2);
}

TEST_F(MailViewControllerTest, CellsRefreshAndRemoveOnlyTheirOwnDeals) {
    storeMessage(kMeituan);
    storeMessage(kDianping);
    MailViewController* list = showList();
    TuanData* meituan = TuanData::getTuanData(kMeituan);

    // Both calls ignore a null deal and leave the rows as they were.
    list->updateCellContent(nullptr);
    list->removeMailItem(nullptr);
    EXPECT_EQ(rows(*list), (QStringList{kMeituan, kDianping}));

    ASSERT_TRUE(TuanData::addComments(QStringLiteral("备注：新的"), kMeituan));
    list->updateCellContent(meituan);
    EXPECT_EQ(list->mailArray().first()->comments(), QStringLiteral("备注：新的"));

    // removeMailItem takes the deal out of the list's deals and the table's rows together.
    list->removeMailItem(meituan);
    EXPECT_EQ(rows(*list), QStringList{kDianping});
    EXPECT_EQ(list->mainTableView()->numberOfRowsInSection(0), 1);
    list->removeMailItem(meituan);  // gone already
    EXPECT_EQ(rows(*list), QStringList{kDianping});
}

// From the button to the service's answer, as a user imports a first deal.
TEST_F(MailViewControllerTest, ImportingAPastedMessage) {
    // kDianping is synchronised beforehand, so the only upload after the import is the new
    // kMeituan deal; every request gets an answer carrying one id.
    storeMessage(kDianping);
    ASSERT_TRUE(TuanData::markSynchronized(kDianping));
    fixture.replyToAll(FixtureReply::answer(R"({"result":"ok","ids":[{"id":"9001"}]})"));
    MailViewController* list = showList();

    ASSERT_NE(rightButton(list), nullptr);
    // The list's right button pushes the import screen onto the navigation stack.
    rightButton(list)->click();
    auto* screen = qobject_cast<InputSMSViewController*>(navigation->topViewController());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("手工导入"));
    // The paste button copies the pasteboard's text into the message field; the screen's right
    // button then imports it.
    platform::Pasteboard::setString(kMeituan);
    ASSERT_NE(qobject_cast<QAbstractButton*>(screen->pasteButton()), nullptr);
    qobject_cast<QAbstractButton*>(screen->pasteButton())->click();
    EXPECT_EQ(screen->smsContetnTextView()->toPlainText(), kMeituan);
    rightButton(screen)->click();

    // The success notice and the new row are already there when the click returns; only the return
    // to the list and the upload need waiting for.
    EXPECT_EQ(notices.last(), QStringLiteral("导入成功，长按条目可进行操作"));
    EXPECT_EQ(rows(*list), (QStringList{kMeituan, kDianping}));  // sooner end date first
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == list; }));
    ASSERT_TRUE(waitForRequests(1));
    // The body is a JSON array holding one object for the single unsynchronised deal: the message,
    // valid 0, expire as the end day's 23:59:59 local time in seconds since the epoch, the bare
    // memo prefix, and the parsed store name.
    const QByteArray body =
        R"([{"sms":")" + kMeituan.toUtf8() + R"(","valid":0,"expire":)" +
        QByteArray::number(QDateTime(QDate(2012, 6, 30), QTime(23, 59, 59)).toSecsSinceEpoch()) +
        R"(,"memo":"备注：","storename":"美团网"}])";
    EXPECT_EQ(fixture.requests().first().body, body);
    // The id in the answer becomes the deal's record id and the deal is marked synchronised, so no
    // second upload follows within the 100 ms spin.
    ASSERT_TRUE(waitUntil([&] { return TuanData::getTuanData(kMeituan)->synchronized() == true; }));
    EXPECT_EQ(TuanData::getTuanData(kMeituan)->recordid(), QStringLiteral("9001"));
    testsupport::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(fixture.requests().size(), 1);
}

// A memo saved on the memo screen makes its row taller by the memo's own height.
TEST_F(MailViewControllerTest, AMemoGrowsItsRow) {
    storeMessage(kMeituan);
    MailViewController* list = showList();
    const double before = list->mainTableView()->rectForRowAtIndexPath({0, 0}).height();

    const QString memo = QStringLiteral("周末和妈妈一起去，记得提前一天打电话订位子，带上会员卡");
    // The memo screen is built by hand: the comments type edits the memo of the deal it is given,
    // and it is presented modally without animation.
    auto* screen = new InputSMSViewController;
    screen->setType(InputSMSViewController::kTypeComments);
    screen->setTuanData(TuanData::getTuanData(kMeituan));
    ViewManager::presentModalView(screen, false);
    screen->loadViewIfNeeded();
    screen->commetnsTextView()->setPlainText(memo);
    // The reload notification that follows makes the list measure its rows again.
    rightButton(screen)->click();
    platform::NotificationCenter::defaultCenter().postNotification(MVN_UPDATE_TABLE_VIEW_MAIN,
                                                                   this);

    const double after = list->mainTableView()->rectForRowAtIndexPath({0, 0}).height();
    // Stored memos carry the "备注：" prefix and both heights are measured at the width 232.0, so the
    // difference is exactly what the typed text adds.
    EXPECT_DOUBLE_EQ(after - before,
                     GeneralTool::getTextViewHeight(QStringLiteral("备注：") + memo, 232.0) -
                         GeneralTool::getTextViewHeight(QStringLiteral("备注："), 232.0));
    EXPECT_GT(after, before);
}

}  // namespace
