/*
 * Shows a list of strings as a one-section table of word-wrapped rows, each 64 high. The screen is
 * its own table's data source and delegate, so the table asks it for the row count, the cells and
 * the heights.
 */
#include "app/screens/SampleListScreen.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

#include "platform/TableView.h"
#include "platform/TableViewCell.h"

namespace {
const QString kCellIdentifier = QStringLiteral("SampleRow");
constexpr double kRowHeight = 64.0;
}  // namespace

SampleListScreen::SampleListScreen(QStringList rows, QWidget* parent)
    : platform::ViewController(parent), rows_(std::move(rows)), table_(new platform::TableView) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    table_->setDataSource(this);
    table_->setDelegate(this);
    // Reloaded only after the data source and delegate are set, so the first load sees the rows.
    table_->reloadData();
}

SampleListScreen::~SampleListScreen() {
    // Detached here because the table, a child in the layout, is destroyed after this destructor
    // has run.
    table_->setDataSource(nullptr);
    table_->setDelegate(nullptr);
}

int SampleListScreen::numberOfRowsInSection(platform::TableView& /*tableView*/, int /*section*/) {
    return static_cast<int>(rows_.size());
}

platform::TableViewCell* SampleListScreen::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& path) {
    platform::TableViewCell* cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // A new cell is made only when none can be reused.
    if (!cell) cell = new platform::TableViewCell(kCellIdentifier);
    cell->textLabel()->setWordWrap(true);
    // value() gives an empty string for a row outside the list.
    cell->textLabel()->setText(rows_.value(path.row));
    return cell;
}

double SampleListScreen::heightForRowAtIndexPath(platform::TableView& /*tableView*/,
                                                 const platform::IndexPath& /*path*/) {
    return kRowHeight;
}
