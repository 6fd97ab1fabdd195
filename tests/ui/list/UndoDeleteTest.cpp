// "撤销" after a deletion: the deal comes back as it was, and the service is told.
#include "CellStage.h"
#include "platform/widgets/Alert.h"
#include "support/EventLoopWait.h"
#include "ui/list/UndoButton.h"

namespace {

using testsupport::waitUntil;

// Built on CellStage, which supplies the cell, the fake service, the recorded notices and addDeal.
class UndoDeleteTest : public CellStage {
protected:
    // Expires any undo offer still pending and spins the event loop briefly, so the offer finishes
    // winding down before CellStage tears down the stage it relies on.
    void TearDown() override {
        if (UndoButton* button = UndoButton::current()) button->expire();
        testsupport::spinEventLoop(std::chrono::milliseconds(10));
        CellStage::TearDown();
    }

    // Deletes the cell's deal as the menu's confirmation does.
    void deleteThroughTheCell(TuanData* deal) {
        cell->setContent(deal);
        // Opens the confirmation alert; the deal is deleted only once its confirm button is
        // pressed.
        cell->confirmRemoveTuanData();
        ASSERT_EQ(platform::Alert::visibleAlerts().size(), 1);
        ASSERT_TRUE(
            platform::Alert::visibleAlerts().first()->pressButtonWithTitle(QStringLiteral("确定")));
        ASSERT_EQ(deal->tuanState(), TuanData::kStateDeleted);
    }

    QList<QByteArray> targets() const {
        QList<QByteArray> found;
        for (const auto& request : service.requests()) {
            // Each target is cut at "&sn=", so the comparisons ignore the trailing part of the
            // request.
            found << request.target.left(request.target.indexOf("&sn="));
        }
        return found;
    }
};

TEST_F(UndoDeleteTest, UndoBringsBackTheStateAndTellsTheService) {
    const QString key = QStringLiteral("用过的券 12345678");
    TuanData* deal = addDeal(key, endOfDay(5), TuanData::kStateUsed, QStringLiteral("备注："),
                             QStringLiteral("01"), QStringLiteral("90"));
    // A snapshot of the list, used to prove that undo puts the deal back at the same position.
    const QList<TuanData*> before = TuanData::getTuanDataList();
    deleteThroughTheCell(deal);
    EXPECT_EQ(notices.last(), QStringLiteral("删除成功"));

    UndoButton* button = UndoButton::current();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("撤销"));
    EXPECT_TRUE(button->isVisible());
    button->click();
    // Clicking the button uses up the offer, so a second undo is impossible.
    EXPECT_EQ(UndoButton::current(), nullptr) << "one undo only";
    EXPECT_EQ(deal->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(TuanData::getTuanDataList(), before) << "back in its place";
    // The reports are sent asynchronously, so the test waits until both have arrived.
    ASSERT_TRUE(waitUntil([&] { return service.requests().size() >= 2; }));
    // The first request is the same one a plain delete sends; the second reports the used state
    // being restored.
    EXPECT_EQ(targets(), (QList<QByteArray>{"/fvandel.php?ac=modstate&id=90&state=20000",
                                            "/fvandel.php?ac=modstate&id=90&state=10000"}));
}

TEST_F(UndoDeleteTest, AnExpiredOrReplacedOfferUndoesNothing) {
    TuanData* first = addDeal(QStringLiteral("第一张 12345678"), endOfDay(5));
    TuanData* second = addDeal(QStringLiteral("第二张 23456789"), endOfDay(6));
    deleteThroughTheCell(first);
    QPointer<UndoButton> firstOffer = UndoButton::current();
    ASSERT_FALSE(firstOffer.isNull());
    // A short pause, so the second deletion happens while the first offer is still alive.
    testsupport::spinEventLoop(std::chrono::milliseconds(50));
    deleteThroughTheCell(second);
    ASSERT_NE(UndoButton::current(), firstOffer.data()) << "the newer deletion's offer";
    // The QPointer turns null once the replaced button has been destroyed.
    EXPECT_TRUE(waitUntil([&] { return firstOffer.isNull(); }));

    UndoButton::current()->expire();
    EXPECT_TRUE(waitUntil([] { return UndoButton::current() == nullptr; }));
    // Neither an expired offer nor a replaced one restores anything: both deals stay deleted.
    EXPECT_EQ(first->tuanState(), TuanData::kStateDeleted);
    EXPECT_EQ(second->tuanState(), TuanData::kStateDeleted);
}

}  // namespace
