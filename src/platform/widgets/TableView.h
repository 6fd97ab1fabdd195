#pragma once

#include "platform/widgets/IndexPath.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <map>
#include <optional>
#include <vector>

class QPushButton;
class QVariantAnimation;

namespace platform {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

// A vertical list of rows in one or more sections, as wide as the table. Only the rows
// in sight have widgets: cells come from the data source as rows scroll in and go back
// to a reuse pool (by reuse identifier) as they scroll out, so ten thousand rows cost no
// more widgets than one screenful. Row heights come from the delegate, once per reload.
//
// The content scrolls by dragging with the mouse (or a finger), the wheel, the keyboard
// (arrow keys by a default row, Page Up and Down by a screen, Home and End) and code.
// Dragging past either end stretches the content at half speed and springs back on
// release ("bounce"); code may set any offset. A drag may start on a widget inside a cell
// that takes presses for itself (a button, a link): once the press moves vertically, the
// table takes it over and cancels that widget's press (cancelPress), so that it does not
// act (a button does not click, a link opens nothing).
class TableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The values of the phone platform's row animations; Right and Left slide the row
    // out sideways, the others remove it at once.
    enum class RowAnimation {
        Fade = 0,
        Right = 1,
        Left = 2,
        Top = 3,
        Bottom = 4,
        None = 5,
        Middle = 6
    };
    enum class ScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
    enum class SeparatorStyle { None = 0, SingleLine = 1 };

    static constexpr double kDefaultRowHeight = 44.0;
    static constexpr int kSlideOutMilliseconds = 250;
    static constexpr int kSpringBackMilliseconds = 300;

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // Not owned. Setting them does not reload; call reloadData().
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }

    // The height of rows whose delegate gives none (no delegate, or its default).
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);

    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle style);

    // Whether dragging may go past the ends (and spring back). Default true.
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }

    // Asks the data source and delegate again for everything: sections, rows, heights
    // and the cells in sight (the cells shown so far go to the reuse pool first). The
    // offset is kept, or moved back to the end when the content became shorter.
    void reloadData();

    // As of the last reload (or deletion).
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;  // 0 for a section that does not exist

    // In content coordinates (the first row's top is y 0); empty for a missing row.
    QRectF rectForRowAtIndexPath(const IndexPath& path) const;
    QSizeF contentSize() const;
    // The row under a point in content coordinates, if any.
    std::optional<IndexPath> indexPathForRowAtPoint(QPointF point) const;

    // The content's y at the top of the view. Negative above the first row.
    QPointF contentOffset() const { return QPointF(0, offset_); }
    // Moves the content; animated moves take kSpringBackMilliseconds.
    void setContentOffset(QPointF offset, bool animated = false);
    // Scrolls so that the row is at the given place in sight, within the content's
    // bounds (None: the least movement that brings it fully into sight).
    void scrollToRowAtIndexPath(const IndexPath& path, ScrollPosition position, bool animated);

    // The cells in sight, top first, and their rows.
    QList<TableViewCell*> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    // The cell of a row in sight, or nullptr.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& path) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;

    // A pooled cell with that identifier, after its prepareForReuse(), or nullptr.
    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);

    // Removes rows whose data the data source has already dropped: rows below move up,
    // the removed ones slide out (Right, Left) or vanish. Paths that do not exist are
    // ignored. When the data source's new row count disagrees, the table reloads.
    void deleteRowsAtIndexPaths(const QList<IndexPath>& paths, RowAnimation animation);

    std::optional<IndexPath> indexPathForSelectedRow() const;
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);

    // A view above the first row, as wide as the table (the table takes it over). At
    // offset 0 it is out of sight, so the rows look as they do without one. Pulling the
    // rows down past half its height reveals it: the content then rests with it in sight
    // (offsets down to minus its height) until setTableHeaderRevealed(false). A new view
    // replaces (and deletes) the old one; nullptr removes it.
    void setTableHeaderView(QWidget* view);
    QWidget* tableHeaderView() const { return headerView_; }
    bool isTableHeaderRevealed() const { return headerView_ && headerRevealed_; }
    // Shows the header at the top (offset minus its height) or hides it again.
    void setTableHeaderRevealed(bool revealed);

    bool isDragging() const { return dragging_; }
    // True while springing back or moving to an offset with animation.
    bool isDecelerating() const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int rowCount() const { return static_cast<int>(rowTops_.size()) - 1; }
    double contentHeight() const { return rowTops_.back(); }
    double maxOffset() const;
    double minOffset() const;  // minus the header's height while it is revealed, else 0
    double headerHeight() const;
    std::optional<int> flatIndex(const IndexPath& path) const;
    IndexPath pathOf(int flat) const;
    int flatRowAt(double y) const;  // -1 when no row is there

    void rebuildGeometry();
    void applyOffset(double offset);
    void syncScrollBar();
    void layoutRows();
    void placeCell(TableViewCell* cell, int flat) const;
    void recycle(TableViewCell* cell);
    void recycleAllVisible();
    void slideOut(TableViewCell* cell, RowAnimation animation);
    void finishSlides();
    void animateTo(double offset, bool endsDeceleration);
    void stopOffsetAnimation();
    void endDrag();
    bool takeOverChildPress(QWidget* grabber, const QMouseEvent& move);
    void select(int flat);
    void showDeleteButton(int flat);
    void hideDeleteButton();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    double rowHeight_ = kDefaultRowHeight;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    bool bounces_ = true;

    std::vector<int> sectionStarts_{0};  // flat index of each section's first row, + total
    std::vector<double> rowTops_{0.0};   // content y of each row's top, + content height
    double offset_ = 0.0;

    std::map<int, QPointer<TableViewCell>> visible_;  // flat row -> cell in sight
    QHash<QString, QList<QPointer<TableViewCell>>> pool_;
    QList<QPointer<TableViewCell>> sliding_;
    std::optional<int> selected_;
    bool laying_ = false;
    bool syncing_ = false;

    // Mouse tracking.
    bool tracking_ = false;
    bool dragging_ = false;
    bool swiping_ = false;
    bool pressStoppedMotion_ = false;
    QPointF pressPosition_;
    double pressOffset_ = 0.0;
    // A press that a widget inside a cell took, which the table may take over.
    bool childPress_ = false;
    bool stealing_ = false;
    QPointF childPressGlobal_;

    QVariantAnimation* offsetAnimation_;
    bool animationEndsDeceleration_ = false;
    QPointer<QPushButton> deleteButton_;
    QPointer<QWidget> headerView_;
    bool headerRevealed_ = false;
    int deleteButtonRow_ = -1;
};

}  // namespace platform
