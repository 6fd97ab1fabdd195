#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include "platform/widgets/ActionSheetDelegate.h"
#include "platform/widgets/AlertDelegate.h"
#include "platform/widgets/TableViewDataSource.h"
#include "store/BatchUpload.h"
#include "store/DealSearch.h"
#include "ui/list/RemoveMailDelegate.h"
#include "ui/list/TableWithStatusButton.h"

class QLineEdit;
class TuanData;

// The deal list: the application's main screen. One section, one UserContentCell per
// stored deal, in the order TuanData::getTuanDataList() gives them, and "手工导入" in the
// navigation bar to import a message. It reloads on MVN_UPDATE_TABLE_VIEW_MAIN and
// uploads the unsynchronised deals on MVN_UPLOAD_UNSYNCHRONIZED_DATA (from any sender),
// from its load until it is destroyed.
//
// Above the first row, out of sight until the rows are pulled down (or Ctrl+F), a search
// field filters the rows as one types (DealSearchIndex); Escape empties and hides it.
//
// At each load it counts itself in the data folder's "loginCounts.plist" ("countKey"):
// with the count text exactly "3" it asks the user to recommend the application; else,
// below 20 loads and with an empty list, it tells the user how to import a first deal.
class MailViewController : public TableWithStatusButton,
                           public platform::TableViewDataSource,
                           public platform::AlertDelegate,
                           public platform::ActionSheetDelegate,
                           public RemoveMailDelegate {
    Q_OBJECT
public:
    static constexpr char kCounterFileName[] = "loginCounts.plist";
    static constexpr char kCounterKey[] = "countKey";

    explicit MailViewController(QWidget* parent = nullptr);
    ~MailViewController() override;  // ends the observations

    // The search field above the rows.
    QLineEdit* searchField() const { return searchField_; }
    // Shows only the deals that match the text (all for an empty one), in list order.
    void setSearchText(const QString& text);

    // Empties the search, reloads, and scrolls so that the deal with this key is in
    // sight; false when no listed deal has it.
    bool showDeal(const QString& key);

    // The rows, one deal per row.
    const QList<TuanData*>& mailArray() const { return mailArray_; }
    // The view under the table that carries the screen's background image.
    QWidget* backgroundView() const { return backgroundView_; }

    // In order: the bases' loading, refreshViewData(), initializeBackground(), no
    // separators, the two observations, uploadUnsynchorizedData(), promptRecommend().
    void viewDidLoad() override;
    // Gives the list the keyboard focus, so that the scrolling keys work at once.
    void viewWillAppear(bool animated) override;

    // Reads the deal list from the store again and reloads the table.
    void refreshViewData() override;
    // Uploads every unsynchronised deal in batches (BatchUpload); none: nothing is sent.
    // While an upload runs, another call starts none. Refused deals are not sent; a deal's
    // TuanData::refused() tells the list that the service did not take it.
    void uploadUnsynchorizedData();
    // The background from the "Information_area" slices, the "手工导入" button and the
    // icon that opens its menu (openIconMenu).
    void initializeBackground();
    // The icon's menu: "备份与恢复" (openBackup), "提醒设置" (openSettings), "取消".
    void openIconMenu();
    // Opens the reminder settings over this one.
    void openSettings();
    // Opens the import screen over this one, titled "手工导入".
    void manualImport();
    // Opens the backup screen over this one, titled "备份".
    void openBackup();
    // The launch counter rule; rewrites the counter file with one more.
    void promptRecommend();
    // The path of the counter file in the data folder.
    static QString counterFilePath();

    // The recommendation alert: "推荐给好友" (index 1) opens the recommend screen.
    void clickedButtonAtIndex(platform::Alert& alert, int buttonIndex) override;
    // The icon's menu, by the chosen title.
    void clickedButtonAtIndex(platform::ActionSheet& sheet, int buttonIndex) override;

    // RemoveMailDelegate: both ignore a deal that is not in the list.
    void updateCellContent(TuanData* deal) override;
    void removeMailItem(TuanData* deal) override;

    // The table's data source and row heights.
    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView& tableView,
                                                   const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView& tableView,
                                   const platform::IndexPath& path) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintBackground();
    void makeSearchField();
    void applySearch();

    QList<TuanData*> mailArray_;
    DealSearchIndex searchIndex_;
    QLineEdit* searchField_ = nullptr;
    QHash<QString, double> measuredHeights_;  // by message, separator, memo
    int measuredWidth_ = -1;                  // the table width they were measured at
    QWidget* backgroundView_ = nullptr;
    QPointer<BatchUpload> upload_;  // the upload under way, a child of this screen
};
