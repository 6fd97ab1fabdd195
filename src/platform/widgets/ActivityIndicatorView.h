#pragma once

#include <QTimer>
#include <QWidget>

namespace platform {

// A spinning wait indicator: twelve spokes whose shade runs round while it animates. It keeps
// its own size (20 points square, 37 for the large style) and only ticks while it is visible;
// whoever shows it decides where it lives and when it goes.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    enum class Style { WhiteLarge = 0, White = 1, Gray = 2 };

    static constexpr int kSize = 20;
    static constexpr int kLargeSize = 37;
    static constexpr int kSpokes = 12;
    static constexpr int kStepMilliseconds = 80;

    explicit ActivityIndicatorView(QWidget* parent = nullptr)
        : ActivityIndicatorView(Style::Gray, parent) {}
    explicit ActivityIndicatorView(Style style, QWidget* parent = nullptr);

    Style style() const { return style_; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // The spoke drawn darkest now (0 ... kSpokes - 1).
    int step() const { return step_; }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    Style style_;
    QTimer timer_;
    bool animating_ = false;
    int step_ = 0;
};

}  // namespace platform
