#pragma once

#include <QWidget>

class QTimer;

// A spinning wait indicator: twelve spokes whose brightness runs round while it animates.
// It keeps its own size (20 by 20 points, 37 by 37 for the large style) and is hidden while
// stopped.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    enum class Style { WhiteLarge = 0, White = 1, Gray = 2 };

    explicit ActivityIndicatorView(Style style, QWidget* parent = nullptr);

    Style style() const { return style_; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_;
    QTimer* timer_;
    int step_ = 0;
};
