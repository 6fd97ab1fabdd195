#pragma once

#include <QString>
#include <QStringList>

#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"
#include "platform/ViewController.h"

namespace platform {
class TableView;
}

// A screen holding a table of plain text rows: the stand-in content of the screenshots
// until the deal list takes its place.
class SampleListScreen : public platform::ViewController,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit SampleListScreen(QStringList rows, QWidget* parent = nullptr);
    ~SampleListScreen() override;

    platform::TableView* tableView() const { return table_; }

    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView& tableView,
                                                   const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView& tableView,
                                   const platform::IndexPath& path) override;

private:
    QStringList rows_;
    platform::TableView* table_;
};
