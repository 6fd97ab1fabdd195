/*
 * Draws a flat button entirely in paintEvent from its stored images and title settings. Every
 * setter stores its value and calls update(), so the next paint shows the change. A paint draws
 * the state's background first, then the centred image, and finally the title, so each layer
 * covers the one before it.
 */
#include "util/widgets/CustomButton.h"

#include <QPainter>

CustomButton::CustomButton(QWidget* parent)
    : QAbstractButton(parent),
      titleFont_(platform::TextFont::fontWithName(QStringLiteral("Helvetica"), 17)) {
    setFocusPolicy(Qt::NoFocus);
    setFont(titleFont_.toQFont());
}

platform::Image CustomButton::backgroundImage(State state) const {
    // The state's enum value, 0 to 2, indexes the three-slot array directly.
    return backgrounds_[static_cast<size_t>(state)];
}

void CustomButton::setBackgroundImage(const platform::Image& image, State state) {
    backgrounds_[static_cast<size_t>(state)] = image;
    update();
}

void CustomButton::setImage(const platform::Image& image) {
    image_ = image;
    update();
}

void CustomButton::setTitleColor(const QColor& colour) {
    titleColor_ = colour;
    update();
}

void CustomButton::setTitleFont(const platform::TextFont& font) {
    titleFont_ = font;
    setFont(font.toQFont());
    update();
}

void CustomButton::setTitleAlignment(Qt::Alignment alignment) {
    // Vertical bits are dropped because paintEvent always adds AlignVCenter.
    titleAlignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void CustomButton::setLineBreakMode(platform::LineBreakMode mode) {
    lineBreakMode_ = mode;
    update();
}

void CustomButton::setTitleEdgeInsets(const QMargins& insets) {
    titleEdgeInsets_ = insets;
    update();
}

CustomButton::State CustomButton::currentState() const {
    if (!isEnabled()) return State::Disabled;
    return isDown() ? State::Highlighted : State::Normal;
}

void CustomButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::Image background = backgroundImage(currentState());
    if (background.isNull()) background = backgroundImage(State::Normal);
    background.drawInRect(painter, QRectF(rect()));

    if (!image_.isNull()) {
        const QSizeF size = image_.size();
        // These are centring offsets: for example, a 20 by 20 image on a 151 by 42 button is drawn
        // at (65.5, 11).
        image_.drawAtPoint(painter,
                           QPointF((width() - size.width()) / 2, (height() - size.height()) / 2));
    }

    if (text().isEmpty()) return;
    const int wrap = lineBreakMode_ == platform::LineBreakMode::CharacterWrap ? Qt::TextWrapAnywhere
                                                                              : Qt::TextSingleLine;
    painter.setFont(titleFont_.toQFont());
    painter.setPen(titleColor_);
    // The insets shrink the text area before alignment: for example, a bottom inset of 4 lifts the
    // vertically centred title by 2 points.
    painter.drawText(rect().marginsRemoved(titleEdgeInsets_),
                     static_cast<int>(titleAlignment_) | Qt::AlignVCenter | wrap, text());
}
