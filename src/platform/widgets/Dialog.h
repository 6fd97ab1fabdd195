#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QColor;
class QWidget;

namespace platform {

class Overlay;

// The life cycle that alerts and action sheets share. A dialog is shown on an Overlay and
// does not wait: from then on it owns itself, and it is deleted after its one answer (a
// button pressed) or with the view it covers. A subclass builds its buttons on the overlay
// that beginShowing() gives, wires each to answer(index), and tells its own delegate in
// tellDelegate().
class Dialog : public QObject {
    Q_OBJECT
public:
    ~Dialog() override;

    bool isVisible() const;

    // The layer that shows the dialog, while it is shown (for screenshots); else nullptr.
    QWidget* widget() const;

    // Clicks the button with that title (the first, when titles repeat). False when the
    // dialog is not shown or has no such button.
    bool pressButtonWithTitle(const QString& title);

    // The dialogs on screen, of every kind, oldest first.
    static QList<Dialog*> visibleDialogs();

protected:
    explicit Dialog(QObject* parent);

    // Puts a shaded overlay over host and hands the dialog to it, or returns nullptr when
    // the dialog was shown before. Call finishShowing() once the overlay is filled.
    Overlay* beginShowing(QWidget* host, const QColor& shade, const QString& objectName);
    void finishShowing();

    // The button at index was pressed: the first answer closes the dialog, goes to
    // tellDelegate() and deletes the dialog later; any later one is ignored.
    void answer(int index);
    virtual void tellDelegate(int index) = 0;

private:
    QPointer<Overlay> overlay_;
    bool answered_ = false;
};

}  // namespace platform
