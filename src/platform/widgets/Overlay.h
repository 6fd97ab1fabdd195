#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <QAbstractButton>

namespace platform {

// A tinted layer over the whole of a host widget, following its size and taking every
// press meant for what lies below it: the ground on which alerts and action sheets
// stand. Without a host it is a phone-sized window of its own.
//
// While shown it has the keyboard focus and takes every key: Escape clicks its escape
// button and Return (or Enter) its default button, when it has them. On hiding, the
// focus goes back to where it was.
class Overlay : public QWidget {
    Q_OBJECT
public:
    Overlay(QWidget* host, const QColor& tint);

    QWidget* host() const { return host_; }

    // Where alerts go: the active window, else a visible platform::Window, else any
    // visible window, else nullptr.
    static QWidget* applicationWindow();

    // Shows the layer on top of everything else in its host.
    void present();

    // Clicks the first button on the layer titled title, through the same path as a press;
    // false when there is none. How tests answer alerts and action sheets.
    bool clickButtonWithTitle(const QString& title);

    // The buttons that Escape and Return click; null for none. Not owned.
    void setEscapeButton(QAbstractButton* button) { escapeButton_ = button; }
    void setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }

    // The overlay shown last inside window (or as that window), if any is still shown.
    static Overlay* topmostIn(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> host_;
    QColor tint_;
    QPointer<QAbstractButton> escapeButton_;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QWidget> focusBefore_;
};

}  // namespace platform
