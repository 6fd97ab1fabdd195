#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace platform {

// A tinted layer over the whole of a host widget, following its size and taking every
// press meant for what lies below it: the ground on which alerts and action sheets
// stand. Without a host it is a phone-sized window of its own.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> host_;
    QColor tint_;
};

}  // namespace platform
