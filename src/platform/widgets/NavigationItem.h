#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class ViewController;

// What a screen shows in the navigation bar while it is on top: a title and a widget on
// each side (usually a button). Every screen has one (ViewController::navigationItem()).
class NavigationItem : public QObject {
    Q_OBJECT
public:
    // Belongs to the screen; its items are kept inside the screen while the bar does not
    // show them.
    explicit NavigationItem(ViewController* owner);
    ~NavigationItem() override;  // deletes the items

    ViewController* owner() const { return owner_; }

    QString title() const { return title_; }
    void setTitle(const QString& title);

    // The left item replaces the bar's back button. setLeftItem / setRightItem take
    // ownership of the widget; the previous one is deleted (later, so it may be the
    // button whose click led here). nullptr clears the side. A widget that was resized
    // explicitly keeps its size in the bar; any other gets its size hint.
    QWidget* leftItem() const { return left_; }
    void setLeftItem(QWidget* item);
    QWidget* rightItem() const { return right_; }
    void setRightItem(QWidget* item);

    // When true, the bar shows no back button for this screen (and no left item but an
    // explicit one).
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

Q_SIGNALS:
    // The title, an item or the back-button flag changed.
    void changed();

private:
    void replace(QPointer<QWidget>& side, QWidget* item);

    ViewController* owner_;
    QString title_;
    QPointer<QWidget> left_;
    QPointer<QWidget> right_;
    bool hidesBackButton_ = false;
};

}  // namespace platform
