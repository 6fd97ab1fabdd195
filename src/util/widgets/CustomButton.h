#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

#include <array>

#include "platform/widgets/Image.h"
#include "platform/widgets/TextMeasure.h"

// A flat button drawn entirely from images, as the control factory (CustomizeControl)
// makes them: a background image per state stretched over the whole button, an optional
// image centred on it, and the title on top. clicked() is emitted when a press is released
// inside the button; a press that ends outside it (or that a scrolling table takes over)
// does nothing. Buttons never take the keyboard focus.
class CustomButton : public QAbstractButton {
    Q_OBJECT
public:
    // The platform's state numbers: 0 normal, 1 highlighted (pressed), 2 disabled.
    enum class State { Normal = 0, Highlighted = 1, Disabled = 2 };

    explicit CustomButton(QWidget* parent = nullptr);

    // The background of a state; a state without one shows the normal background.
    platform::Image backgroundImage(State state) const;
    void setBackgroundImage(const platform::Image& image, State state);

    // Drawn centred at its natural size over the background, in every state.
    platform::Image image() const { return image_; }
    void setImage(const platform::Image& image);

    // The title is text(). White, "Helvetica" 17, centred on one line by default.
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& colour);
    platform::TextFont titleFont() const { return titleFont_; }
    void setTitleFont(const platform::TextFont& font);
    // Horizontal alignment of the title (Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight);
    // it is always centred vertically.
    Qt::Alignment titleAlignment() const { return titleAlignment_; }
    void setTitleAlignment(Qt::Alignment alignment);
    // CharacterWrap breaks a long title into lines anywhere; WordWrap (the default) keeps
    // it on one line.
    platform::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(platform::LineBreakMode mode);
    // Space kept free around the title.
    QMargins titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const QMargins& insets);

    // The state drawn now: Disabled when disabled, else Highlighted while pressed.
    State currentState() const;

    // The button's own size: factory buttons are sized when made.
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<platform::Image, 3> backgrounds_;
    platform::Image image_;
    QColor titleColor_ = Qt::white;
    platform::TextFont titleFont_;
    Qt::Alignment titleAlignment_ = Qt::AlignHCenter;
    platform::LineBreakMode lineBreakMode_ = platform::LineBreakMode::WordWrap;
    QMargins titleEdgeInsets_;
};
