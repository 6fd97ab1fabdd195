// A click on a reminder brings the window up on its deal.
#include <QLineEdit>

#include <algorithm>

#include "DealListFixture.h"
#include "app/DealFocus.h"
#include "app/MivoraManagerAppDelegate.h"
#include "platform/widgets/TableView.h"
#include "store/DealDictionary.h"
#include "ui/list/MailViewController.h"

namespace {

// Checks bringUpDeal on a launched app. With the window hidden and the search narrowing thirty
// deals to one, asking for the last deal's text must show the window, empty the field and restore
// all thirty rows, scrolling so that row 29 is in sight and row 0 is not; a text that matches no
// deal returns false.
class DealFocusTest : public DealListFixture {};

TEST_F(DealFocusTest, ScrollsTheListToTheDealWithTheSearchEmptied) {
    // Thirty deals, the last far below the first screenful.
    QString last;
    for (int i = 0; i < 30; ++i) {
        // Deal i carries the distinct number 10000000 + i, and the loop leaves last holding deal
        // 29's text.
        last = QStringLiteral("第%1张券 %2").arg(i).arg(10000000 + i);
        // Expiry is i + 1 days after kNow, so deal 29 ends last.
        ASSERT_TRUE(TuanData::addTuanData(nlohmann::ordered_json{{"sms", last.toStdString()},
                                                                 {"valid", 0},
                                                                 {"expire", kNow + 86400 * (i + 1)},
                                                                 {"comments", "备注："},
                                                                 {"storename", "美团网"}}));
    }
    MivoraManagerAppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    auto* list = qobject_cast<MailViewController*>(delegate.latest()->viewControllers().first());
    ASSERT_NE(list, nullptr);
    // Only deal 3 contains this; 第13张 and 第23张 do not, since a 1 or 2 sits between 第 and 3.
    list->setSearchText(QStringLiteral("第3张"));
    ASSERT_EQ(list->mailArray().size(), 1);
    delegate.window()->hide();

    EXPECT_TRUE(bringUpDeal(delegate, last));
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_TRUE(list->searchField()->text().isEmpty());
    EXPECT_EQ(list->mailArray().size(), 30);
    const QList<platform::IndexPath> rows = list->mainTableView()->indexPathsForVisibleRows();
    const auto shown = [&](int row) {
        return std::any_of(rows.begin(), rows.end(),
                           [row](const platform::IndexPath& path) { return path.row == row; });
    };
    EXPECT_TRUE(shown(29)) << "the deal is in sight";
    EXPECT_FALSE(shown(0)) << "the list was scrolled to it";

    EXPECT_FALSE(bringUpDeal(delegate, QStringLiteral("没有这张券")));
}

}  // namespace
