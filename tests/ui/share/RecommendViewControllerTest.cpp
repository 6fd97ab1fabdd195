/*
 * Tests the recommend screen, opened over the root the way the program opens screens, with the
 * navigation controller, the page guard, the SMS backend and the notices coming from ShareStage.
 * Its single list has seven rows: the six site rows push a WebViewController for the share address
 * that MicroBlogManager builds from one of three fixed texts and the base address, and the
 * contacts row opens the SMS composer, or only shows a notice when texting is unavailable.
 * PageGuard records each address the web engine asks for, so the tests compare the page's request
 * and the engine's actual request with the expected address. cellClick maps a text to a site by
 * looking for the site words in a fixed order.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include "ShareStage.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "service/MicroBlogManager.h"
#include "support/EventLoopWait.h"
#include "ui/share/RecommendViewController.h"
#include "ui/share/SMSSender.h"
#include "ui/share/WebViewController.h"

namespace {

using platform::IndexPath;

// The three texts, written out here character by character where it matters: typographic
// quotation marks, the two blanks and the line feed of the longer text.
const QString kLongText =
    QStringLiteral("您是否经常找不到团购网站发的短信？您是否团购过期了才发现忘了使用？") +
    QStringLiteral("推荐使用") + QChar(0x201C) + QStringLiteral("Mivoravidi") + QChar(0x201D) +
    QStringLiteral("，超酷团购提醒手机应用，自动备份，自动提醒，简单易用，立即安装试试。") +
    QStringLiteral("下载地址：");
// Unlike kLongText, it has two plain blanks and a line feed inside it.
const QString kLongerText =
    QStringLiteral("您是否经常找不到团购网站发的短信？您是否经常忘了买了哪些商品？") + QChar(' ') +
    QStringLiteral("您是否团购过期了才发现忘了使用？") + QChar(' ') + QStringLiteral("有了") +
    QChar(0x201C) + QStringLiteral("Mivoravidi") + QChar(0x201D) +
    QStringLiteral("，这一切都让管家来帮你吧，自动发现短信中的团购信息，自动备份，自动提醒，") +
    QStringLiteral("简单易用，立即安装试试。") + QChar('\n') + QStringLiteral("下载地址：");
const QString kShortText = QStringLiteral("推荐") + QChar(0x201C) + QStringLiteral("Mivoravidi") +
                           QChar(0x201D) + QStringLiteral("，超酷团购提醒手机应用，超级方便！");
// The address appended to each shared text.
const QString kBase = QStringLiteral("http://vidi.test:8080");

class RecommendViewControllerTest : public ShareStage {
protected:
    RecommendViewControllerTest() {
        // Opened as the program opens screens: presented, then titled.
        recommend = new RecommendViewController;
        ViewManager::presentModalView(recommend, false);
        CNavigationController::setNavTitle(recommend, QStringLiteral("推荐给好友"));
    }

    // Taps the row as the user does: a click in the middle of its cell.
    void tapRow(int row) {
        platform::TableView* table = recommend->list();
        const QRectF rect = table->rectForRowAtIndexPath({0, row});
        // The row's rect is in content coordinates; subtracting the scroll offset gives viewport
        // coordinates, which are then mapped into the cell for the click.
        const QPoint centre(static_cast<int>(rect.center().x()),
                            static_cast<int>(rect.center().y() - table->contentOffset().y()));
        platform::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr) << row;
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->mapFrom(table->viewport(), centre));
    }

    WebViewController* openedPage() const {
        // Null when the top screen is not a web page.
        return qobject_cast<WebViewController*>(nav->topViewController());
    }

    // Records the addresses the web engine asks for, so they can be compared with what each row
    // should open.
    PageGuard guard;
    QPointer<RecommendViewController> recommend;
};

TEST_F(RecommendViewControllerTest, ListsTheSevenTargetsInOrder) {
    const QStringList titles = {"推荐到新浪微博",  "推荐到腾讯微博", "推荐到人人网",
                                "推荐到开心网",    "推荐到搜狐微博", "推荐到豆瓣网",
                                "推荐给手机联系人"};
    EXPECT_EQ(recommend->buttonTitles(), titles);
    platform::TableView* table = recommend->list();
    EXPECT_EQ(table->numberOfSections(), 1);
    ASSERT_EQ(table->numberOfRowsInSection(0), 7);
    for (int row = 0; row < 7; ++row) {
        platform::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->reuseIdentifier(), "Cell");
        EXPECT_EQ(cell->textLabel()->text(), titles[row]) << row;
    }
}

// Each site row opens exactly its share page, titled with the site's name, over the
// recommend screen, and the engine asks for that very address.
TEST_F(RecommendViewControllerTest, EachSiteRowOpensItsSharePage) {
    struct Case {
        int row;
        QString title;
        QString address;
    };
    // Each site gets its own text: the Kaixin row takes the short text as title and the longer
    // text as content, and the Sohu row takes only a text and the base address.
    const Case cases[] = {
        {0, "新浪微博", MicroBlogManager::ShareToSinaWeibo(kLongText, kBase, "")},
        {1, "腾讯微博", MicroBlogManager::ShareToTencentWeibo(kLongText, kBase, "")},
        {2, "人人网", MicroBlogManager::ShareToRenRen(kLongerText, kBase, "")},
        {3, "开心网", MicroBlogManager::ShareToKaixin(kShortText, kBase, kLongerText)},
        {4, "搜狐微博", MicroBlogManager::ShareToSohuWeibo(kLongText, kBase)},
        {5, "豆瓣网", MicroBlogManager::ShareToDouban(kLongerText, kBase, "")},
    };
    for (const Case& c : cases) {
        guard.requested.clear();
        tapRow(c.row);
        // The root, the recommend screen and the pushed page.
        ASSERT_EQ(nav->viewControllers().size(), 3) << c.row;
        WebViewController* page = openedPage();
        ASSERT_NE(page, nullptr) << c.row;
        EXPECT_EQ(nav->navigationBar()->title(), c.title) << c.row;
        ASSERT_TRUE(page->requestObj().has_value());
        EXPECT_EQ(page->requestObj()->url().toString(QUrl::FullyEncoded), c.address) << c.row;
        // The engine asks for the page later, from the event loop.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !guard.requested.isEmpty(); }));
        EXPECT_EQ(guard.requested.value(0), QUrl(c.address)) << c.row;
        // The page is pushed onto the stack, not presented modally.
        EXPECT_EQ(nav->modalViewController(), nullptr) << c.row;
        EXPECT_EQ(recommend->list()->indexPathForSelectedRow(), IndexPath({0, c.row}));

        // Back to the recommend screen before the next row is tapped.
        ViewManager::singletonManager().dismissModalView();
        ASSERT_EQ(nav->topViewController(), recommend.data());
    }
    EXPECT_TRUE(notices.isEmpty());
}

// The addresses carry the texts whole: decoded, each value is the text itself.
TEST_F(RecommendViewControllerTest, SharePagesCarryTheExactTexts) {
    tapRow(3);  // Kaixin001: short text as title, longer text and address as content
    ASSERT_NE(openedPage(), nullptr);
    const QUrlQuery query(openedPage()->requestObj()->url());
    EXPECT_EQ(query.queryItemValue("rtitle", QUrl::FullyDecoded), kShortText);
    // The content is the longer text followed directly by the base address.
    EXPECT_EQ(query.queryItemValue("rcontent", QUrl::FullyDecoded), kLongerText + kBase);
    EXPECT_EQ(query.queryItemValue("rurl", QUrl::FullyDecoded), kBase);
}

TEST_F(RecommendViewControllerTest, ContactsRowOpensTheComposerAndNoPage) {
    useBackend(RecordingBackend::Outcome::Sent);
    tapRow(6);
    EXPECT_EQ(nav->topViewController(), recommend.data());
    ASSERT_NE(composer(), nullptr);
    // The body is the long text followed directly by the address.
    EXPECT_EQ(composer()->body(), kLongText + kBase);  // no blank before the address
    EXPECT_TRUE(composer()->recipients().isEmpty());
    EXPECT_EQ(composer()->navigationBar()->title(), QStringLiteral("发送短信"));
    // Gives any page load 50 ms to be requested, so that an empty list really means no page was
    // asked for.
    testsupport::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_TRUE(guard.requested.isEmpty());
}

TEST_F(RecommendViewControllerTest, ContactsRowWithoutABackendOnlyTellsSo) {
    tapRow(6);
    // Without a backend only the notice appears; no composer and no page.
    EXPECT_EQ(notices, QStringList{QStringLiteral("设备没有短信功能")});
    EXPECT_EQ(composer(), nullptr);
    EXPECT_EQ(nav->topViewController(), recommend.data());
}

TEST_F(RecommendViewControllerTest, CellClickLooksForTheSiteWordsInOrder) {
    struct Case {
        QString text;
        std::optional<QString> pageTitle;  // none: no page opens
    };
    // The site words are tried in a fixed order and the first one found opens its page, whatever
    // its position in the text; a text with no site word opens nothing.
    const Case cases[] = {
        {"豆瓣网和新浪微博", "新浪微博"},  // the first word in the order wins, not in the text
        {"开心网 人人网", "人人网"},
        {"搜狐微博", "搜狐微博"},
        {"别的网站", std::nullopt},
    };
    for (const Case& c : cases) {
        recommend->cellClick(c.text);
        if (!c.pageTitle) {
            EXPECT_EQ(nav->topViewController(), recommend.data()) << c.text.toStdString();
            continue;
        }
        ASSERT_NE(openedPage(), nullptr) << c.text.toStdString();
        EXPECT_EQ(openedPage()->title(), *c.pageTitle);
        ViewManager::singletonManager().dismissModalView();
    }
}

}  // namespace
