#pragma once

#include <QString>
#include <QStringList>

#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"
#include "platform/widgets/ViewController.h"

namespace platform {
class TableView;
}

// The screen on which the user recommends the application: seven rows, six social sites
// and the phone's contacts. A site opens its share page (MicroBlogManager) in a
// WebViewController titled with the site's name, carrying a ready recommendation text
// and the service base address (AddressRequestGenerater::hostAddress); the contacts row
// opens the SMS composer with that text and address as the body. The touched row stays
// selected. (Meant to stay upright on a phone; a desktop window does not turn.)
class RecommendViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit RecommendViewController(QWidget* parent = nullptr);
    ~RecommendViewController() override;

    // The table of targets, filling the screen; this controller is its data source and
    // delegate.
    platform::TableView* list() const { return list_; }

    // The row titles, in order.
    const QStringList& buttonTitles() const { return buttonTitles_; }

    // Acts on a row title: the first of "手机联系人", "新浪微博", "腾讯微博", "人人网",
    // "开心网", "搜狐微博", "豆瓣网" that it contains picks the target. A text that holds
    // none of them does nothing.
    void cellClick(const QString& title);

    // TableViewDataSource: one section of buttonTitles(), cells of identifier "Cell".
    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView& tableView,
                                                   const platform::IndexPath& path) override;

    // TableViewDelegate: a tap on a row calls cellClick() with its cell's text.
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& path) override;

private:
    platform::TableView* list_;
    const QStringList buttonTitles_;
};
