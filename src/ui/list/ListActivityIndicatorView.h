#pragma once

#include <QTimer>
#include <QWidget>

// A small gray spinning wait indicator, kSize points square: twelve spokes whose shade
// runs round while it animates. It only ticks while it is visible.
class ListActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 20;
    static constexpr int kSpokes = 12;
    static constexpr int kStepMilliseconds = 80;

    explicit ListActivityIndicatorView(QWidget* parent = nullptr);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // The spoke drawn darkest now (0 ... kSpokes - 1).
    int step() const { return step_; }

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    QTimer timer_;
    bool animating_ = false;
    int step_ = 0;
};
