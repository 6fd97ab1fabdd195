/*
 * Implements a phone-style list on a QAbstractScrollArea whose row widgets are placed by hand
 * rather than scrolled by pixels. rebuildGeometry asks the data source for the counts and the
 * delegate for the heights, and stores them in two prefix arrays, sectionStarts_ and rowTops_,
 * which every index and position lookup searches by binary search. A single double, offset_,
 * drives the layout: applyOffset stores it, mirrors it into the hidden scroll bar and calls
 * layoutRows, which returns cells that left the viewport to per-identifier pools and asks the data
 * source for the rows that entered. Drags come from the viewport's own mouse handlers, or from
 * presses on child widgets through an application-wide event filter, and they end with a
 * spring-back animation.
 */
#include "platform/widgets/TableView.h"

#include "platform/base/Log.h"
#include "platform/widgets/PressCancel.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Movement that turns a press into a drag (vertical) or a swipe (leftward).
constexpr double kDragThreshold = 6.0;
constexpr double kSwipeThreshold = 30.0;
// The width of the delete button, which sits at the right end of a cell.
constexpr int kDeleteButtonWidth = 72;

}  // namespace

// The base delegate answers every row with the table's rowHeight(), so a delegate that does not
// override this gets rows of one height.
double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    return tableView.rowHeight();
}

TableView::TableView(QWidget* parent)
    : QAbstractScrollArea(parent), offsetAnimation_(new QVariantAnimation(this)) {
    // Phone lists have no scroll bars to make room for; the (hidden) vertical bar still
    // carries the wheel.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);  // for the scrolling keys
    // Each wheel step moves the offset by 20 through scrollContentsBy.
    verticalScrollBar()->setSingleStep(20);
    offsetAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    // Every animation frame goes through applyOffset, so layout and scrollViewDidScroll follow the
    // animation.
    connect(offsetAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyOffset(value.toDouble()); });
    connect(offsetAnimation_, &QVariantAnimation::finished, this, [this] {
        // Only spring-back animations (animateTo with endsDeceleration true) report the end of
        // deceleration; an animated setContentOffset does not.
        if (!animationEndsDeceleration_) return;
        animationEndsDeceleration_ = false;
        if (delegate_) delegate_->scrollViewDidEndDecelerating(*this);
    });
    // Presses that widgets inside cells take never reach the viewport; watching the
    // application's mouse events lets a drag start on them all the same.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // The filter sees every event of every object in the application; eventFilter turns away
        // anything that is not a mouse event first.
        application->installEventFilter(this);
    }
}

TableView::~TableView() {
    // Animations and cells outlive this body (they go with the QObject children); cut
    // their way back into a table that is half destroyed.
    for (QObject* child : children()) {
        if (auto* animation = qobject_cast<QAbstractAnimation*>(child)) {
            disconnect(animation, nullptr, this, nullptr);
        }
    }
    // Cleared so that code running while the children are destroyed finds no data source or
    // delegate.
    dataSource_ = nullptr;
    delegate_ = nullptr;
}

void TableView::setRowHeight(double height) {
    // Negative heights become 0; the existing rows keep their geometry until rebuildGeometry runs
    // again, as it does in reloadData.
    rowHeight_ = std::max(0.0, height);
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle_ = style;
    // Cells that come on screen later get the flag in layoutRows, so only the visible ones need
    // updating here.
    for (const auto& [flat, cell] : visible_) {
        if (!cell) continue;
        cell->separatorVisible_ = style != SeparatorStyle::None;
        cell->update();
    }
}

// --- Structure ---------------------------------------------------------------------------

void TableView::reloadData() {
    // Read before stopOffsetAnimation clears the flag: a reload during a spring-back restarts it
    // toward the new bounds at the end.
    const bool wasSpringing = isDecelerating() && animationEndsDeceleration_;
    stopOffsetAnimation();
    finishSlides();
    hideDeleteButton();
    // Every visible cell goes back to the pool and the selection is dropped, since a row index may
    // now mean a different row.
    recycleAllVisible();
    selected_.reset();
    rebuildGeometry();
    // A shrinking list pulls the offset back to the new end, unless a drag is under way or the
    // offset is negative (the header or a pull-down above the top). E.g. offset 500, content 600,
    // viewport 400: maxOffset is 200, so the offset becomes 200.
    if (!dragging_ && offset_ > 0 && offset_ > maxOffset()) offset_ = maxOffset();
    syncScrollBar();
    layoutRows();
    if (wasSpringing) animateTo(std::clamp(offset_, minOffset(), maxOffset()), true);
}

void TableView::rebuildGeometry() {
    // Both arrays start with a leading 0, so entry i+1 minus entry i is the size of section i or
    // the height of row i; sectionStarts_ ends with sections+1 entries and rowTops_ with rows+1.
    sectionStarts_.assign(1, 0);
    rowTops_.assign(1, 0.0);
    if (!dataSource_) return;
    // Negative counts from the data source count as 0.
    const int sections = std::max(0, dataSource_->numberOfSectionsInTableView(*this));
    int total = 0;
    for (int section = 0; section < sections; ++section) {
        total += std::max(0, dataSource_->numberOfRowsInSection(*this, section));
        // A running total: sections of 3, 0 and 2 rows give sectionStarts_ {0, 3, 3, 5}.
        sectionStarts_.push_back(total);
    }
    rowTops_.reserve(static_cast<std::size_t>(total) + 1);
    double y = 0.0;
    for (int section = 0; section < sections; ++section) {
        const int rows = sectionStarts_[section + 1] - sectionStarts_[section];
        for (int row = 0; row < rows; ++row) {
            const double height =
                delegate_ ? delegate_->heightForRowAtIndexPath(*this, {section, row}) : rowHeight_;
            y += height > 0 ? height : 0.0;  // also drops NaN
            // rowTops_[k+1] is where flat row k ends, so the last entry is the bottom of the last
            // row.
            rowTops_.push_back(y);
        }
    }
}

int TableView::numberOfSections() const {
    // One less than the number of entries, because of the leading 0.
    return static_cast<int>(sectionStarts_.size()) - 1;
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return sectionStarts_[section + 1] - sectionStarts_[section];
}

std::optional<int> TableView::flatIndex(const IndexPath& path) const {
    // A section out of range has 0 rows, so a bad section or row gives nullopt.
    if (path.row < 0 || path.row >= numberOfRowsInSection(path.section)) return std::nullopt;
    return sectionStarts_[path.section] + path.row;
}

IndexPath TableView::pathOf(int flat) const {
    // The last section starting at or before the row; empty sections are skipped.
    const auto after = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), flat);
    // E.g. starts {0, 3, 3, 5} and flat 3: upper_bound lands on the 5 at index 3, which gives
    // section 2, row 0; the empty section 1 is passed over.
    const int section = static_cast<int>(after - sectionStarts_.begin()) - 1;
    return {section, flat - sectionStarts_[section]};
}

int TableView::flatRowAt(double y) const {
    // A point above the content, at or below its end, or in an empty table gives -1.
    if (rowCount() == 0 || y < 0 || y >= contentHeight()) return -1;
    const auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), y);
    // E.g. rowTops_ {0, 44, 88} and y 50: upper_bound lands at index 2, which gives row 1.
    return std::min(rowCount() - 1, static_cast<int>(after - rowTops_.begin()) - 1);
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& path) const {
    const std::optional<int> flat = flatIndex(path);
    if (!flat) return {};
    const double top = rowTops_[*flat];
    // The width is the viewport's and the height is the row's span in rowTops_; an invalid path
    // gives an empty rect.
    return QRectF(0, top, viewport()->width(), rowTops_[*flat + 1] - top);
}

QSizeF TableView::contentSize() const {
    return QSizeF(viewport()->width(), contentHeight());
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(QPointF point) const {
    const int flat = flatRowAt(point.y());
    if (flat < 0) return std::nullopt;
    return pathOf(flat);
}

// --- Offset ------------------------------------------------------------------------------

double TableView::maxOffset() const {
    // 0 when the content is shorter than the viewport, so a short list cannot scroll down.
    return std::max(0.0, contentHeight() - viewport()->height());
}

double TableView::minOffset() const {
    // Negative only while a header is revealed, because the header sits above row 0 at negative
    // offsets.
    return headerView_ && headerRevealed_ ? -headerHeight() : 0.0;
}

double TableView::headerHeight() const {
    return headerView_ ? headerView_->height() : 0.0;
}

void TableView::setTableHeaderView(QWidget* view) {
    // The old header is deleted later unless the same view is set again; a newly set header starts
    // out of sight above the first row.
    if (headerView_ && headerView_ != view) headerView_->deleteLater();
    headerView_ = view;
    headerRevealed_ = false;
    if (view) {
        // Parented to the viewport so that layoutRows can place it in viewport coordinates.
        view->setParent(viewport());
        view->show();
    }
    syncScrollBar();
    layoutRows();
}

void TableView::setTableHeaderRevealed(bool revealed) {
    if (!headerView_) return;
    stopOffsetAnimation();
    headerRevealed_ = revealed;
    syncScrollBar();
    // Revealing scrolls exactly to the header's top; hiding keeps the current offset but clamps it
    // into the rows' range.
    applyOffset(revealed ? -headerHeight() : std::clamp(offset_, 0.0, maxOffset()));
    layoutRows();
}

void TableView::setContentOffset(QPointF offset, bool animated) {
    stopOffsetAnimation();
    // A hidden table jumps at once; an animated move here does not count as a spring-back.
    if (animated && isVisible()) {
        animateTo(offset.y(), false);
    } else {
        applyOffset(offset.y());
    }
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, ScrollPosition position,
                                       bool animated) {
    // Invalid paths do nothing.
    if (!flatIndex(path)) return;
    const QRectF row = rectForRowAtIndexPath(path);
    const double height = viewport()->height();
    double target = offset_;
    switch (position) {
        case ScrollPosition::Top:
            target = row.top();
            break;
        case ScrollPosition::Middle:
            // E.g. a row spanning 100 to 144 in a viewport 400 high gives 122 - 200 = -78, which
            // the clamp below raises to minOffset.
            target = row.center().y() - height / 2;
            break;
        case ScrollPosition::Bottom:
            target = row.bottom() - height;
            break;
        case ScrollPosition::None:
            // None scrolls only as far as needed to bring the row fully into view, and not at all
            // when it already is.
            if (row.top() < offset_) {
                target = row.top();
            } else if (row.bottom() > offset_ + height) {
                target = row.bottom() - height;
            }
            break;
    }
    setContentOffset(QPointF(0, std::clamp(target, minOffset(), maxOffset())), animated);
}

void TableView::applyOffset(double offset) {
    // An unchanged offset returns early, so the delegate hears scrollViewDidScroll only on real
    // movement.
    if (offset == offset_) return;
    offset_ = offset;
    syncScrollBar();
    layoutRows();
    if (delegate_) delegate_->scrollViewDidScroll(*this);
}

void TableView::syncScrollBar() {
    // syncing_ tells scrollContentsBy that the bar changes made here are not user scrolls, which
    // keeps them from feeding back into applyOffset.
    syncing_ = true;
    QScrollBar* bar = verticalScrollBar();
    // The bounds are rounded outwards to whole numbers, so the bar's range covers fractional
    // offsets.
    bar->setRange(static_cast<int>(std::floor(minOffset())),
                  static_cast<int>(std::ceil(maxOffset())));
    bar->setPageStep(viewport()->height());
    bar->setValue(
        std::clamp(static_cast<int>(std::lround(offset_)), bar->minimum(), bar->maximum()));
    syncing_ = false;
}

void TableView::scrollContentsBy(int, int) {
    // Only the scroll bar (the wheel, keys) gets here; the widgets are placed by
    // layoutRows(), so nothing is scrolled by pixels.
    if (syncing_) return;
    stopOffsetAnimation();
    // Wheel or key input on the bar becomes the offset directly and cancels any running animation.
    applyOffset(verticalScrollBar()->value());
}

void TableView::animateTo(double offset, bool endsDeceleration) {
    offsetAnimation_->stop();
    animationEndsDeceleration_ = endsDeceleration;
    offsetAnimation_->setDuration(kSpringBackMilliseconds);
    // Starting from the current offset_ lets the motion continue from wherever a running animation
    // had got to.
    offsetAnimation_->setStartValue(offset_);
    offsetAnimation_->setEndValue(offset);
    offsetAnimation_->start();
}

void TableView::stopOffsetAnimation() {
    // A stopped animation never counts as the end of a deceleration.
    animationEndsDeceleration_ = false;
    offsetAnimation_->stop();
}

bool TableView::isDecelerating() const {
    // Any running offset animation counts, whether a spring-back or an animated setContentOffset.
    return offsetAnimation_->state() == QAbstractAnimation::Running;
}

// --- Cells -------------------------------------------------------------------------------

void TableView::layoutRows() {
    // A data source must not reload from inside cellForRowAtIndexPath; this keeps such
    // a call from tearing the map being walked.
    if (laying_) return;
    laying_ = true;
    int first = 0;
    int last = -1;
    const double top = offset_;
    const double bottom = offset_ + viewport()->height();
    // The visible span is [offset, offset + viewport height) in content coordinates; no row is
    // shown when it misses the rows entirely.
    if (dataSource_ && rowCount() > 0 && bottom > 0 && top < contentHeight()) {
        const auto firstAfter =
            std::upper_bound(rowTops_.begin(), rowTops_.end(), std::max(top, 0.0));
        // The first row is the last one whose top is at or above max(top, 0). E.g. rowTops_ {0,
        // 44, 88, 132} and offset 50: upper_bound gives index 2, so the first row is 1.
        first = std::max(0, static_cast<int>(firstAfter - rowTops_.begin()) - 1);
        const auto lastAfter = std::lower_bound(rowTops_.begin(), rowTops_.end(), bottom);
        // The last row is the last one whose top lies strictly above bottom. With bottom 100,
        // lower_bound gives index 3, so the last row is 2; a row starting exactly at bottom is
        // left out.
        last = std::min(rowCount() - 1, static_cast<int>(lastAfter - rowTops_.begin()) - 1);
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        // Cells out of range are recycled; entries whose cell was deleted elsewhere (a null
        // QPointer) are simply dropped.
        if (it->first < first || it->first > last || !it->second) {
            if (it->second) recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (int flat = first; flat <= last; ++flat) {
        TableViewCell* cell = nullptr;
        if (const auto found = visible_.find(flat); found != visible_.end()) cell = found->second;
        // Rows already shown keep their cell, so only new rows cost a data source call; a null
        // answer leaves the row empty, and it is asked for again on the next layout.
        if (!cell) {
            cell = dataSource_->cellForRowAtIndexPath(*this, pathOf(flat));
            if (!cell) continue;
            if (cell->inReusePool_) {
                // Handed out without dequeueing: take it out of the pool all the same.
                pool_[cell->reuseIdentifier()].removeAll(cell);
                cell->inReusePool_ = false;
            }
            if (cell->parentWidget() != viewport()) cell->setParent(viewport());
            // A newly placed cell gets the current separator and selection state, since a pooled
            // cell may carry old values.
            cell->separatorVisible_ = separatorStyle_ != SeparatorStyle::None;
            cell->setSelected(selected_ == flat, false);
            visible_[flat] = cell;
        }
        // Every visible cell is repositioned on every layout, because the offset moves them all.
        placeCell(cell, flat);
        if (cell->isHidden()) cell->show();
    }
    if (headerView_) {
        // Above the first row: out of sight at offset 0.
        const int height = headerView_->height();
        // y = -height - offset: at offset 0 the header ends exactly at the viewport's top, and at
        // offset -height it starts at 0.
        headerView_->setGeometry(0, static_cast<int>(std::lround(-height - offset_)),
                                 viewport()->width(), height);
    }
    laying_ = false;
}

void TableView::placeCell(TableViewCell* cell, int flat) const {
    // Whole-pixel edges from rounded content positions: neighbouring rows always meet.
    const long top = std::lround(rowTops_[flat]);
    const long bottom = std::lround(rowTops_[flat + 1]);
    const long y = top - std::lround(offset_);
    // E.g. edges 10.4 and 54.6 round to 10 and 55, giving height 45, and the next row then starts
    // at 55.
    cell->setGeometry(0, static_cast<int>(y), viewport()->width(), static_cast<int>(bottom - top));
}

void TableView::recycle(TableViewCell* cell) {
    // The delete button is a child of the cell, so it is closed before the cell leaves the screen.
    if (deleteButton_ && deleteButton_->parentWidget() == cell) hideDeleteButton();
    cell->hide();
    if (cell->reuseIdentifier().isEmpty()) {
        // Cells with an empty reuse identifier are never pooled; they are deleted instead.
        cell->deleteLater();
        return;
    }
    // The flag lets layoutRows notice a pooled cell that the data source hands back without
    // dequeueing it.
    cell->inReusePool_ = true;
    pool_[cell->reuseIdentifier()].append(cell);
}

void TableView::recycleAllVisible() {
    for (const auto& [flat, cell] : visible_) {
        if (cell) recycle(cell);
    }
    visible_.clear();
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier) {
    const auto found = pool_.find(identifier);
    if (found == pool_.end()) return nullptr;
    while (!found->isEmpty()) {
        const QPointer<TableViewCell> cell = found->takeLast();
        // Pool entries are QPointers, so cells deleted while pooled are skipped and discarded; the
        // cell pooled most recently comes out first.
        if (!cell) continue;
        cell->inReusePool_ = false;
        cell->prepareForReuse();
        return cell;
    }
    return nullptr;
}

QList<TableViewCell*> TableView::visibleCells() const {
    QList<TableViewCell*> cells;
    // visible_ is ordered by flat index, so the list runs from top to bottom.
    for (const auto& [flat, cell] : visible_) {
        if (cell) cells.append(cell);
    }
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
    QList<IndexPath> paths;
    for (const auto& [flat, cell] : visible_) {
        if (cell) paths.append(pathOf(flat));
    }
    return paths;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& path) const {
    const std::optional<int> flat = flatIndex(path);
    if (!flat) return nullptr;
    const auto found = visible_.find(*flat);
    // Only rows with a cell on screen give one; an off-screen row gives nullptr even when its path
    // is valid.
    return found == visible_.end() ? nullptr : found->second.data();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    // A linear search over the visible cells; a pooled or off-screen cell gives nullopt.
    for (const auto& [flat, shown] : visible_) {
        if (shown == cell) return pathOf(flat);
    }
    return std::nullopt;
}

// --- Deleting rows -----------------------------------------------------------------------

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation) {
    std::vector<int> removed;
    for (const IndexPath& path : paths) {
        if (const std::optional<int> flat = flatIndex(path)) removed.push_back(*flat);
    }
    std::sort(removed.begin(), removed.end());
    // Paths become flat indices against the geometry from before the deletion; invalid paths are
    // dropped and duplicates merged, which leaves a sorted list for binary search.
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    hideDeleteButton();

    // Sliding needs a visible table; any other animation, or a hidden table, recycles the cells at
    // once.
    const bool slides =
        (animation == RowAnimation::Right || animation == RowAnimation::Left) && isVisible();
    std::map<int, QPointer<TableViewCell>> remaining;
    for (const auto& [flat, cell] : visible_) {
        if (!cell) continue;
        const auto below = std::lower_bound(removed.begin(), removed.end(), flat);
        if (below != removed.end() && *below == flat) {
            if (slides) {
                slideOut(cell, animation);
            } else {
                recycle(cell);
            }
        } else {
            // A surviving row moves up by the number of removed rows before it. E.g. removing {1,
            // 3}: visible row 4 becomes row 2 and row 2 becomes row 1.
            remaining.emplace(flat - static_cast<int>(below - removed.begin()), cell);
        }
    }
    visible_.swap(remaining);
    // The selection shifts the same way, or is cleared when its own row was deleted.
    if (selected_) {
        const auto below = std::lower_bound(removed.begin(), removed.end(), *selected_);
        if (below != removed.end() && *below == *selected_) {
            selected_.reset();
        } else {
            *selected_ -= static_cast<int>(below - removed.begin());
        }
    }

    // The data source must already have removed the rows: the new count must equal the old one
    // minus the distinct valid deletions, or everything reloads.
    const int expected = rowCount() - static_cast<int>(removed.size());
    rebuildGeometry();
    if (rowCount() != expected) {
        log("TableView: the data source's rows do not match the deletion; reloading");
        reloadData();
        return;
    }
    // Same end-of-content clamp as in reloadData.
    if (!dragging_ && offset_ > 0 && offset_ > maxOffset()) offset_ = maxOffset();
    syncScrollBar();
    layoutRows();
}

void TableView::slideOut(TableViewCell* cell, RowAnimation animation) {
    const int distance = viewport()->width();
    auto* slide = new QPropertyAnimation(cell, "pos", this);
    slide->setDuration(kSlideOutMilliseconds);
    slide->setEasingCurve(QEasingCurve::InQuad);
    // Slides a full viewport width to the right or the left and keeps the cell's y.
    slide->setEndValue(QPoint(animation == RowAnimation::Right ? distance : -distance, cell->y()));
    cell->raise();
    // Tracked in sliding_ so that the end of the animation or finishSlides recycles each cell.
    sliding_.append(cell);
    const QPointer<TableViewCell> guarded(cell);
    connect(slide, &QPropertyAnimation::finished, this, [this, guarded] {
        // removeOne lets only the first of this handler and finishSlides recycle the cell; guarded
        // skips a cell that has already gone.
        if (guarded && sliding_.removeOne(guarded)) recycle(guarded);
    });
    // DeleteWhenStopped frees the animation when it ends.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TableView::finishSlides() {
    // Walks a copy of the children, because ending an animation runs handlers in the middle of the
    // loop.
    const QObjectList animations = children();
    for (QObject* child : animations) {
        auto* slide = qobject_cast<QPropertyAnimation*>(child);
        if (slide && slide->state() == QAbstractAnimation::Running) {
            slide->setCurrentTime(slide->duration());  // ends it: finished() recycles
        }
    }
    // Any cell still in sliding_ after that is recycled here, and the list is emptied.
    for (const QPointer<TableViewCell>& cell : std::as_const(sliding_)) {
        if (cell) recycle(cell);
    }
    sliding_.clear();
}

// --- Selection ---------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (!selected_) return std::nullopt;
    return pathOf(*selected_);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
    const std::optional<int> flat = flatIndex(path);
    // Only the selected row can be deselected; any other path does nothing.
    if (!flat || selected_ != flat) return;
    selected_.reset();
    // An off-screen selected cell needs nothing here, since layoutRows sets its state when it
    // comes back.
    if (TableViewCell* cell = cellForRowAtIndexPath(path)) cell->setSelected(false, animated);
}

void TableView::select(int flat) {
    if (selected_ && *selected_ != flat) {
        if (TableViewCell* previous = cellForRowAtIndexPath(pathOf(*selected_))) {
            previous->setSelected(false, false);
        }
    }
    selected_ = flat;
    if (TableViewCell* cell = cellForRowAtIndexPath(pathOf(flat))) cell->setSelected(true, false);
    // The delegate is told after the cells change, and is told even when the row was already
    // selected.
    if (delegate_) delegate_->didSelectRowAtIndexPath(*this, pathOf(flat));
}

// --- Touch -------------------------------------------------------------------------------

namespace {

// Past either end the content follows the finger at half speed.
double stretched(double offset, double minOffset, double maxOffset, bool bounces) {
    if (!bounces) return std::clamp(offset, minOffset, maxOffset);
    if (offset < minOffset) return minOffset + (offset - minOffset) / 2;
    // E.g. min 0, max 200: a finger asking for 260 shows 230, and one asking for -40 shows -20;
    // without bounces the offset stays in range.
    if (offset > maxOffset) return maxOffset + (offset - maxOffset) / 2;
    return offset;
}

double unstretched(double offset, double minOffset, double maxOffset) {
    // The inverse of stretched: 230 maps back to 260, so a press during an overscroll resumes at
    // the raw finger offset.
    if (offset < minOffset) return minOffset + (offset - minOffset) * 2;
    if (offset > maxOffset) return maxOffset + (offset - maxOffset) * 2;
    return offset;
}

}  // namespace

void TableView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // A press anywhere but on the delete button (which takes its own presses) closes it.
    hideDeleteButton();
    // A press that catches the table springing back only stops it; it selects nothing.
    pressStoppedMotion_ = isDecelerating();
    swiping_ = false;
    stopOffsetAnimation();
    tracking_ = true;
    dragging_ = false;
    pressPosition_ = event->position();
    // The drag starts from the unstretched offset, so stretched(pressOffset_ - dy) shows no jump
    // when a press catches the content past an end.
    pressOffset_ = unstretched(offset_, minOffset(), maxOffset());
    event->accept();
}

void TableView::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = event->position() - pressPosition_;
    if (!dragging_ && !swiping_) {
        // A drag needs 6 pixels of vertical movement and at least as much vertical as horizontal;
        // a swipe needs 30 pixels leftward and more horizontal than vertical. The first to qualify
        // holds for the rest of the press.
        if (std::abs(delta.y()) >= kDragThreshold && std::abs(delta.y()) >= std::abs(delta.x())) {
            dragging_ = true;
        } else if (-delta.x() >= kSwipeThreshold && std::abs(delta.x()) > std::abs(delta.y())) {
            swiping_ = true;
            // The row is found from where the press started, not from where the finger is now.
            const int flat = flatRowAt(pressPosition_.y() + offset_);
            if (flat >= 0) showDeleteButton(flat);
        }
    }
    if (dragging_)
        applyOffset(stretched(pressOffset_ - delta.y(), minOffset(), maxOffset(), bounces_));
    event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_ || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    tracking_ = false;
    if (dragging_) {
        endDrag();
    } else if (!swiping_ && !pressStoppedMotion_) {
        const int flat = flatRowAt(event->position().y() + offset_);
        if (flat >= 0 && flat == flatRowAt(pressPosition_.y() + offset_)) select(flat);
    }
    swiping_ = false;
    event->accept();
}

void TableView::keyPressEvent(QKeyEvent* event) {
    // Keys are swallowed while a drag is under way.
    if (dragging_) {
        event->accept();
        return;
    }
    double target = offset_;
    switch (event->key()) {
        case Qt::Key_Up:
            // The arrow keys step by kDefaultRowHeight, not by the table's rowHeight_.
            target -= kDefaultRowHeight;
            break;
        case Qt::Key_Down:
            target += kDefaultRowHeight;
            break;
        case Qt::Key_PageUp:
            target -= viewport()->height();
            break;
        case Qt::Key_PageDown:
            target += viewport()->height();
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = maxOffset();
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
    stopOffsetAnimation();
    // Keys clamp to 0 rather than minOffset, so they also scroll a revealed header out of sight.
    applyOffset(std::clamp(target, 0.0, maxOffset()));
}

void TableView::endDrag() {
    dragging_ = false;
    // Pulled down past half the header: the header stays in sight.
    if (headerView_ && !headerRevealed_ && offset_ <= -headerHeight() / 2) {
        headerRevealed_ = true;
        syncScrollBar();
    }
    const double rest = std::clamp(offset_, minOffset(), maxOffset());
    const bool springs = rest != offset_;
    if (delegate_) delegate_->scrollViewDidEndDragging(*this, springs);
    // rest is where the offset belongs; when it differs the table springs there and reports
    // deceleration when the spring ends. E.g. released at -30 with no header: rest is 0 and
    // springs is true.
    if (springs) animateTo(rest, true);
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the application passes here: the cheap test first.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    // Only the widgets' copies of mouse events count (the window sees each one first).
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
        case QEvent::MouseButtonPress:
            // Records only presses on descendants of the viewport; the event still goes on to the
            // widget.
            if (!stealing_ && mouse->button() == Qt::LeftButton && widget != viewport() &&
                viewport()->isAncestorOf(widget)) {
                childPress_ = true;
                childPressGlobal_ = mouse->globalPosition();
            }
            return false;
        case QEvent::MouseMove:
            if (stealing_) {
                // While stealing, the drag is measured in global coordinates from the child's
                // press, since the events belong to the child.
                const double dy = mouse->globalPosition().y() - childPressGlobal_.y();
                applyOffset(stretched(pressOffset_ - dy, minOffset(), maxOffset(), bounces_));
                // Returning true keeps the move from reaching the child.
                return true;
            }
            return childPress_ && takeOverChildPress(widget, *mouse);
        default:  // release
            // Any release ends the watch; a stolen press ends like a drag, and the child never
            // gets its release.
            childPress_ = false;
            if (!stealing_) return false;
            stealing_ = false;
            endDrag();
            return true;
    }
}

bool TableView::takeOverChildPress(QWidget* grabber, const QMouseEvent& move) {
    // The viewport's own presses are handled by the mouse handlers above.
    if (grabber == viewport() || !viewport()->isAncestorOf(grabber)) {
        childPress_ = false;
        return false;
    }
    const QPointF delta = move.globalPosition() - childPressGlobal_;
    // The same drag rule as in mouseMoveEvent, in global coordinates; until it holds, the child
    // keeps getting the moves.
    if (std::abs(delta.y()) < kDragThreshold || std::abs(delta.y()) < std::abs(delta.x())) {
        return false;
    }
    childPress_ = false;
    // The widget holding the press must not act on it: buttons and links do nothing, and
    // press looks reset.
    cancelPress(grabber);

    stealing_ = true;
    stopOffsetAnimation();
    hideDeleteButton();
    dragging_ = true;
    // Rebased on the unstretched offset, as on a direct press, so the content does not jump.
    pressOffset_ = unstretched(offset_, minOffset(), maxOffset());
    applyOffset(stretched(pressOffset_ - delta.y(), minOffset(), maxOffset(), bounces_));
    return true;
}

void TableView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A taller viewport pulls the offset back to the new end, except during a drag or an
    // animation.
    if (!dragging_ && !isDecelerating() && offset_ > 0 && offset_ > maxOffset()) {
        offset_ = maxOffset();
    }
    syncScrollBar();
    layoutRows();
}

void TableView::showDeleteButton(int flat) {
    // Only rows the data source says can be edited get a button, and only while their cell is on
    // screen.
    if (!dataSource_ || !dataSource_->canEditRowAtIndexPath(*this, pathOf(flat))) return;
    TableViewCell* cell = cellForRowAtIndexPath(pathOf(flat));
    if (!cell) return;
    auto* button = new QPushButton(QStringLiteral("删除"), cell);
    button->setObjectName(QStringLiteral("deleteConfirmationButton"));
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: #e5393b; border: none; font-weight: bold; }"
        "QPushButton:pressed { background: #b82c2e; }"));
    // Flush against the cell's right edge and as tall as the cell.
    button->setGeometry(cell->width() - kDeleteButtonWidth, 0, kDeleteButtonWidth, cell->height());
    button->show();
    button->raise();
    deleteButton_ = button;
    deleteButtonRow_ = flat;
    connect(button, &QPushButton::clicked, this, [this] {
        // The row is read before hideDeleteButton resets it to -1; the button is deleted later, so
        // this handler can still finish.
        const int row = deleteButtonRow_;
        hideDeleteButton();
        // Checked against the current row count in case the rows changed since the swipe.
        if (dataSource_ && row >= 0 && row < rowCount()) {
            dataSource_->commitEditingStyle(*this, TableViewDataSource::EditingStyle::Delete,
                                            pathOf(row));
        }
    });
}

void TableView::hideDeleteButton() {
    if (deleteButton_) {
        deleteButton_->hide();
        // deleteLater, because this also runs from inside the button's own click handler.
        deleteButton_->deleteLater();
    }
    deleteButton_ = nullptr;
    deleteButtonRow_ = -1;
}

}  // namespace platform
