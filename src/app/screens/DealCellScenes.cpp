/*
 * Builds the two deal-cell screenshots. Each sample deal is stored once in the data folder. On a
 * modal screen over the list, each stored deal gets a UserContentCell, stacked at its measured
 * height. The second scene then acts on the first cell as if the number in its text had been
 * tapped. Both scenes run the event loop for 100 ms before returning.
 */
#include "app/screens/DealCellScenes.h"

#include "ui/nav/CNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "app/screens/SampleDeals.h"
#include "app/screens/ScreenshotStage.h"
#include "platform/widgets/ViewController.h"
#include "store/TuanData.h"
#include "ui/list/UserContentCell.h"

namespace {

// Stored as SampleDeals::add stores a message.
struct SampleDeal {
    const char* text;
    int days;  // end date: today + days, 23:59:59
    // A TuanData state, applied after storing, because SampleDeals::add takes none.
    int state;
    const char* memo;
};

// Returns the deal already stored for this text, so repeated scenes on the same folder add no
// duplicate and keep its state. Otherwise it adds the deal, sets its state and saves. Returns null
// when the store still has no deal for the text.
TuanData* store(const SampleDeal& sample) {
    const QString text = QString::fromUtf8(sample.text);
    if (TuanData* deal = TuanData::getTuanData(text)) return deal;
    SampleDeals::add(sample.text, sample.days, sample.memo);
    TuanData* deal = TuanData::getTuanData(text);
    if (deal) {
        deal->setTuanState(sample.state);
        TuanData::saveChangeToDB();
    }
    return deal;
}

// A screen over the list holding one cell per deal, top to bottom.
UserContentCell* showCells(const std::vector<SampleDeal>& samples) {
    auto* screen = new platform::ViewController;
    // Presented without animation, so the screen is in place before the cells are measured against
    // its window.
    ViewManager::presentModalView(screen, false);
    CNavigationController::setNavTitle(screen, QStringLiteral("vidi"));
    UserContentCell* first = nullptr;
    int y = 0;
    for (const SampleDeal& sample : samples) {
        TuanData* deal = store(sample);
        // A deal that could not be stored is skipped without leaving a gap, because y only grows
        // for cells that were placed.
        if (!deal) continue;
        auto* cell = new UserContentCell(screen);
        const int width = screen->window()->width();
        cell->resize(width, cell->height());
        cell->setContent(deal);
        // The height comes from the content and comments measured at the label width for this
        // width, not from the cell's own height. For example, heights 80, 100 and 60 put the cells
        // at y 0, 80 and 180.
        const int height = int(UserContentCell::measureCellHeight(
            deal->tuanContent().value_or(QString()), deal->comments(),
            UserContentCell::labelWidthFor(width)));
        cell->setGeometry(0, y, width, height);
        cell->show();
        y += height;
        if (!first) first = cell;
    }
    // Null when no sample could be stored.
    return first;
}

// Built on first use and kept for later scenes.
const std::vector<SampleDeal>& samples() {
    static const std::vector<SampleDeal> deals = {
        {"【大众点评团】您购买的双人套餐，序列号 8273 6612 9034，密码 551203，详见 "
         "http://t.dianping.com/deal 客服 4008205527",
         12, TuanData::kStateActive, "备注：和小王一起去"},
        {"美团网：您的电影票序列号 1289 3321，请于3日内使用。", 3, TuanData::kStateActive,
         "备注："},
        {"拉手网：温泉酒店住一晚，券号 7731 0042。", 30, TuanData::kStateReminderCancelled,
         "备注："},
        {"糯米网：KTV欢唱3小时，券号 5512 0931。", -2, TuanData::kStateExpired, "备注："},
        {"街角咖啡：拿铁两杯，券号 6620 1187。", 20, TuanData::kStateUsed, "备注：已给同事"},
    };
    return deals;
}

}  // namespace

void dealCellsScene(ScreenshotStage& stage) {
    showCells(samples());
    ScreenshotStage::settle(std::chrono::milliseconds(100));
    (void)stage;
}

void numberMenuScene(ScreenshotStage& stage) {
    UserContentCell* cell = showCells(samples());
    ScreenshotStage::settle(std::chrono::milliseconds(100));
    // Guarded because showCells can return null. The number is the one in the first sample's text.
    if (cell) cell->urlWasClicked(cell->urlView(), QStringLiteral("4008205527"));
    (void)stage;
}
