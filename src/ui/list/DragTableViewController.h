#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewDelegate.h"
#include "ui/list/AutoUpdateVController.h"

// A table screen with the makings of a pull indicator: the members a subclass needs for a
// header above and a footer below the rows, and the assets the whole process shares (an
// arrow, the same arrow upside down, a spinning wait indicator). The drag, header and
// footer hooks do nothing here; a subclass that wants pull-to-refresh overrides them. As
// the table's delegate (setDelegate(this)) it receives the scroll hooks.
//
// The screen owns the widgets set on it: one without a parent gets this screen as its
// parent (hidden until shown).
class DragTableViewController : public AutoUpdateVController, public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit DragTableViewController(QWidget* parent = nullptr);
    ~DragTableViewController() override;

    platform::TableView* mainTableView() const { return mainTableView_; }
    void setMainTableView(platform::TableView* table);
    QWidget* header() const { return header_; }
    void setHeader(QWidget* header);
    QWidget* footer() const { return footer_; }
    void setFooter(QWidget* footer);
    QLabel* headerImage() const { return headerImage_; }
    void setHeaderImage(QLabel* imageView);
    QLabel* footerImage() const { return footerImage_; }
    void setFooterImage(QLabel* imageView);
    QLabel* headerText() const { return headerText_; }
    void setHeaderText(QLabel* label);
    QLabel* footerText() const { return footerText_; }
    void setFooterText(QLabel* label);

    bool hideHeader() const { return hideHeader_; }
    void setHideHeader(bool hide) { hideHeader_ = hide; }
    bool hideFooter() const { return hideFooter_; }
    void setHideFooter(bool hide) { hideFooter_ = hide; }
    bool isUpdating() const { return isUpdating_; }
    void setIsUpdating(bool updating) { isUpdating_ = updating; }
    bool isGettingMore() const { return isGettingMore_; }
    void setIsGettingMore(bool gettingMore) { isGettingMore_ = gettingMore; }
    // Set when the screen loads.
    bool isFirstShow() const { return isFirstShow_; }

    // Makes the shared assets the first time any table screen loads.
    void viewDidLoad() override;

    // Shows image in imageView, or, for a null image, the spinning waitingIndicator():
    // imageView is first placed at (20, 0), as wide and high as container, and emptied
    // (the indicator leaves wherever it was). An image then sizes imageView to itself and
    // centres it vertically in container (x kept); the indicator is centred inside
    // imageView at its own size.
    void showIndicatorImage(QWidget* container, QLabel* imageView, const platform::Image& image);

    // The hooks; they do nothing.
    void scrollViewDidScroll(platform::TableView& scrollView) override;
    void scrollViewDidEndDragging(platform::TableView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::TableView& scrollView) override;
    virtual void scrollToOffset(qreal offset, qreal offSet);
    virtual void endDraggingAt(qreal offset, qreal offSet);
    virtual void scrollToTableTop() {}
    virtual void scrollToTableBottom() {}
    virtual void setTableEmptyTips() {}
    virtual void showEmptyTable() {}
    virtual void setTableNoMoreTips() {}
    virtual void setHeaderFooterShow() {}

    // The shared assets, null until the first table screen loads: "refresh.png", the
    // same turned upside down (redrawn at its size), and a gray indicator that animates
    // from its creation on. They live as long as the process.
    static platform::Image arrowUp();
    static platform::Image arrowDown();
    static platform::ActivityIndicatorView* waitingIndicator();

private:
    // Gives a widget without a parent to this screen.
    void adopt(QWidget* widget);

    QPointer<platform::TableView> mainTableView_;
    QPointer<QWidget> header_;
    QPointer<QWidget> footer_;
    QPointer<QLabel> headerImage_;
    QPointer<QLabel> footerImage_;
    QPointer<QLabel> headerText_;
    QPointer<QLabel> footerText_;
    bool hideHeader_ = false;
    bool hideFooter_ = false;
    bool isUpdating_ = false;
    bool isGettingMore_ = false;
    bool isFirstShow_ = false;
};
