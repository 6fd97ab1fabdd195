// The search field above the deal list: out of sight until wanted, filtering as one types.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "DealListFixture.h"
#include "platform/widgets/TableView.h"
#include "store/DealDictionary.h"
#include "ui/list/MailViewController.h"

namespace {

class ListSearchTest : public DealListFixture {};

// The search field lives in the table header placed above the first row, so at rest it is neither
// shown nor reached by Tab; only a pull past a threshold leaves it in sight.
TEST_F(ListSearchTest, FieldIsOutOfSightUntilTheRowsArePulledDown) {
    storeMessage(kMeituan);
    MailViewController* list = showList();
    platform::TableView* table = list->mainTableView();
    QWidget* header = table->tableHeaderView();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isAncestorOf(list->searchField()));
    // A bottom at or above 0 puts the whole header above the viewport's top.
    EXPECT_LE(header->geometry().bottom(), 0) << "the first row stays at the top";
    EXPECT_EQ(table->contentOffset().y(), 0);
    // Moving the focus through the window passes the hidden field by.
    QApplication::setActiveWindow(window.get());
    // Each of the five Tabs goes to whatever holds the focus then, walking the window's focus
    // chain.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_Tab);
    EXPECT_FALSE(list->searchField()->hasFocus()) << "hidden, it takes no keystrokes";

    // A short pull springs back with the field hidden; a long one leaves it in sight.
    const auto pull = [&](int distance) {
        // Drags down from y=20 in 10-pixel moves and releases at 20 + distance, then waits for the
        // scroll to settle; pull(20) moves through 20, 30 and 40.
        QWidget* viewport = table->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 20));
        for (int y = 20; y <= 20 + distance; y += 10) {
            // Each move reports the left button as held, so the table treats it as a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(100, y),
                             viewport->mapToGlobal(QPointF(100, y)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 20 + distance));
        EXPECT_TRUE(testsupport::waitUntil([&] { return !table->isDecelerating(); }));
    };
    pull(20);
    EXPECT_FALSE(table->isTableHeaderRevealed());
    EXPECT_EQ(table->contentOffset().y(), 0);
    pull(120);
    EXPECT_TRUE(table->isTableHeaderRevealed());
    // Revealed means the content sits one header height down, e.g. -44 for a 44-pixel header, with
    // the header at the viewport's top.
    EXPECT_EQ(table->contentOffset().y(), -header->height());
    EXPECT_EQ(header->geometry().top(), 0);
}

TEST_F(ListSearchTest, TypingFiltersAndClearingRestoresTheWholeList) {
    storeMessage(kDianping);
    storeMessage(kMeituan, QStringLiteral("备注：和ＡＢＣ同事"));
    MailViewController* list = showList();
    const QStringList all = {kMeituan, kDianping};
    ASSERT_EQ(rows(*list), all);

    // Setting the text from code also reveals the header.
    list->setSearchText(QStringLiteral("金钱豹"));
    EXPECT_TRUE(list->mainTableView()->isTableHeaderRevealed());
    EXPECT_EQ(rows(*list), QStringList{kDianping});
    EXPECT_EQ(list->mainTableView()->numberOfRowsInSection(0), 1);

    QLineEdit* field = list->searchField();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("abc"));  // the memo, in full-width capitals
    EXPECT_EQ(rows(*list), QStringList{kMeituan});
    // The text is now abcx, which neither the message nor the memo contains.
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_TRUE(rows(*list).isEmpty());

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(list->mainTableView()->isTableHeaderRevealed());
    EXPECT_EQ(rows(*list), all);
}

// The rows rebuilt for a search must come from the list as it is after removeMailItem, so clearing
// the search cannot bring the Meituan deal back.
TEST_F(ListSearchTest, ARemovedDealDoesNotComeBackWithTheNextKeystroke) {
    storeMessage(kDianping);
    storeMessage(kMeituan);
    MailViewController* list = showList();
    TuanData* meituan = TuanData::getTuanData(kMeituan);
    ASSERT_TRUE(TuanData::removeTuanData(kMeituan));
    list->removeMailItem(meituan);
    list->setSearchText(QStringLiteral("券"));
    list->setSearchText(QString());
    EXPECT_EQ(rows(*list), QStringList{kDianping});
}

}  // namespace
