#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "SkinImage.h"

// The shapes of the skin. Every function returns a Painter that draws in points, so one
// drawing serves both scales. Slice sets are drawn whole and cut (see crop), which keeps
// the caps and the middle of a set seamless.
namespace skin {

// The colours of the skin: a light warm paper, white cards, and one warm orange accent.
namespace palette {
inline const QColor paper{0xF6, 0xF1, 0xEB};
inline const QColor card{0xFF, 0xFF, 0xFF};
inline const QColor cardPressed{0xFF, 0xEE, 0xE0};
inline const QColor line{0xE6, 0xDA, 0xCD};
inline const QColor linePressed{0xF1, 0xBE, 0x98};
inline const QColor barTop{0xFF, 0x8C, 0x3F};
inline const QColor barBottom{0xF2, 0x64, 0x1E};
inline const QColor barEdge{0xC9, 0x4B, 0x10};
inline const QColor accent{0xF4, 0x6A, 0x1F};
inline const QColor accentDeep{0xD2, 0x52, 0x10};
inline const QColor badge{0xE5, 0x39, 0x35};
inline const QColor gold{0xFF, 0xB4, 0x00};
inline const QColor goldEdge{0xEE, 0x96, 0x00};
inline const QColor starOff{0xE6, 0xDF, 0xD7};
inline const QColor starOffEdge{0xD3, 0xC9, 0xBE};
inline const QColor ink{0x2B, 0x2B, 0x2B};
}  // namespace palette

// Vertical gradient and edge of a button face.
struct ButtonLook {
    QColor top;
    QColor bottom;
    QColor border;
    int shine = 60;  // alpha of the light line along the inner top edge
};

ButtonLook accentButton(bool pressed);  // bar and call-to-action buttons; white titles
ButtonLook grayButton(bool pressed);    // quiet buttons; black titles
ButtonLook orderButton(bool pressed);   // the order button; white titles

// A painter that draws the part of `whole`, laid out at `wholeSize`, that starts at `origin`.
Painter crop(Painter whole, QSizeF wholeSize, QPointF origin);

Painter titleBar();
Painter screenBackground();
Painter card(bool pressed);  // a rounded white card with margins and a soft shadow
Painter inputBox();
Painter button(ButtonLook look);        // rounded rectangle, radius 6
Painter returnButton(ButtonLook look);  // the same with a point on the left
Painter badge();                        // red pill with a white rim

// One row of the two-by-two button group: the upper row has the rounded top corners and
// the line that separates it from the lower row; a divider two points wide runs down
// the middle, so two buttons of half the width side by side each end in one point of it.
Painter groupRow(bool upper, bool pressed);

// A picture frame lying over a photo: white border with a transparent rounded hole.
Painter photoFrame(QRectF hole, qreal outerRadius, qreal holeRadius);
// A plate that a picture is drawn on.
Painter imagePlate(qreal radius);

Painter checkBox(bool on);
enum class StarFill { Off, Half, On };
Painter star(StarFill fill);
Painter logo();
Painter refreshArrow();  // points up
Painter defaultShopIcon();
// A site badge: colour with glyph on it in ink.
Painter shopIcon(QColor colour, QColor ink, QString glyph);

// Fills `path` with `text` in the CJK sans face, scaled so its ink fits `box` and centred.
void addCenteredText(QPainterPath& path, const QString& text, const QRectF& box, bool bold);

}  // namespace skin
