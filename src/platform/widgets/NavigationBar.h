#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace platform {

class NavigationItem;
class ViewController;

// The bar above a navigation controller's screens: the top screen's title in the middle,
// its left item (or a back button) and right item at the sides, over a background image
// or a plain colour. The navigation controller tells it what to show.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit NavigationBar(QWidget* parent = nullptr);

    // Drawn stretched over the whole bar; a null image brings back the plain colour.
    QImage backgroundImage() const { return background_; }
    void setBackgroundImage(const QImage& image);

    // What the bar shows now: the title text, and the widgets at the sides (the back
    // button counts as the left item while it is shown; nullptr when a side is empty).
    QString title() const;
    QWidget* leftItem() const { return left_; }
    QWidget* rightItem() const { return right_; }
    QPushButton* backButton() const { return backButton_; }

    // Shows the top screen's item (nullptr: an empty bar). When the item has no left
    // widget, does not hide the back button and there is a screen below (previous, not
    // null), the left side is the back button, titled with that screen's title, or
    // "返回" when it has none. Widgets the bar stops showing go back, hidden, to their
    // screen.
    void showItems(NavigationItem* top, NavigationItem* previous);

Q_SIGNALS:
    void backButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(QWidget* item);
    void release(QWidget* item);
    void layoutItems();

    QImage background_;
    QLabel* title_;
    QPushButton* backButton_;
    QPointer<QWidget> left_;
    QPointer<QWidget> right_;
    QPointer<ViewController> owner_;  // the screen whose items are shown
};

}  // namespace platform
