/*
 * Builds the skin's drawings as Painter closures: each factory captures its parameters and returns
 * a function that draws in points into a QPainter, using the size it is given as its layout box. A
 * slice set is drawn whole by one painter and handed to crop, which shifts the drawing so each
 * slice's bitmap shows only its own part. The helpers in the unnamed namespace supply the shared
 * gradient, shadow and star shapes. Several painters change the transform or clip without
 * restoring them, so each expects a fresh QPainter per image, as render gives it.
 */
#include "SkinDrawing.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <numbers>
#include <utility>

namespace skin {
namespace {

// The rectangle from the origin covering the whole image, used as the fill area for backgrounds
// and the frame outline.
QRectF whole(const QSizeF& size) {
    return QRectF(QPointF(0, 0), size);
}

// The gradient varies along y only, from `from` at `top` to `to` at `bottom`; outside that range
// Qt's default pad spread repeats the end colours.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

// A shadow without blur: the shape repeated below itself, fainter as it spreads.
void softShadow(QPainter& p, const QRectF& rect, qreal radius, qreal drop, int alpha,
                const QColor& tint = QColor(110, 70, 30)) {
    // Three rounded rectangles, each lower and wider than the last; only the sides and bottom
    // grow, so the top edge stays hidden under the shape. With alpha 30 and drop 2: step 1 has
    // alpha 30, offset 0.67, spread 0; step 2 has 15, 1.33, 0.4; step 3 has 10, 2, 0.8 (integer
    // division). The pen is left off, and logo relies on that for its borderless tile.
    p.setPen(Qt::NoPen);
    for (int step = 1; step <= 3; ++step) {
        QColor shade = tint;
        shade.setAlpha(alpha / step);
        const qreal spread = 0.4 * (step - 1);
        p.setBrush(shade);
        p.drawRoundedRect(
            rect.translated(0, drop * step / 3.0).adjusted(-spread, 0, spread, spread),
            radius + spread, radius + spread);
    }
}

// Ten points 36 degrees apart, alternating outer and inner radius, starting at -90 degrees, which
// is straight up because y grows downward, so the five tips include one at the top.
QPainterPath starPath(const QPointF& centre, qreal outer, qreal inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? outer : inner;
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF point(centre.x() + radius * std::cos(angle),
                            centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

}  // namespace

// The pressed look uses other face colours and a lower shine alpha, 25 instead of 70.
ButtonLook accentButton(bool pressed) {
    if (pressed)
        return {QColor(0xB8, 0x45, 0x0B), QColor(0xA6, 0x3C, 0x08), QColor(0x86, 0x30, 0x06), 25};
    return {QColor(0xE0, 0x5C, 0x16), QColor(0xC4, 0x47, 0x0C), QColor(0xA3, 0x3A, 0x08), 70};
}

// A pressed gray button has shine 0, so its highlight line is fully transparent.
ButtonLook grayButton(bool pressed) {
    if (pressed)
        return {QColor(0xDD, 0xD8, 0xD3), QColor(0xCF, 0xC9, 0xC3), QColor(0xAD, 0xA5, 0x9D), 0};
    return {QColor(0xFC, 0xFB, 0xFA), QColor(0xEA, 0xE6, 0xE2), QColor(0xC6, 0xBE, 0xB6), 200};
}

ButtonLook orderButton(bool pressed) {
    if (pressed)
        return {QColor(0xB8, 0x2F, 0x24), QColor(0xA3, 0x27, 0x1E), QColor(0x82, 0x1E, 0x17), 25};
    return {QColor(0xE6, 0x48, 0x3A), QColor(0xCC, 0x36, 0x2A), QColor(0xA8, 0x2B, 0x21), 70};
}

// The size passed to the returned painter is ignored: `whole` is always laid out at `wholeSize`
// and shifted so `origin` lands at (0, 0), and the slice's own bitmap cuts off the rest. For a
// button with 8-point caps the whole is 32 wide and the middle slice starts at 32 / 2 - 1 = 15.
Painter crop(Painter whole, QSizeF wholeSize, QPointF origin) {
    return [whole = std::move(whole), wholeSize, origin](QPainter& p, const QSizeF&) {
        p.translate(-origin);
        whole(p, wholeSize);
    };
}

// Gradient fill, then one-point lines along the top and bottom edges.
Painter titleBar() {
    return [](QPainter& p, const QSizeF& s) {
        p.fillRect(whole(s), vertical(0, s.height(), palette::barTop, palette::barBottom));
        // A light line along the top and a darker one along the bottom give the bar its edge.
        p.fillRect(QRectF(0, 0, s.width(), 1), QColor(255, 255, 255, 80));
        p.fillRect(QRectF(0, s.height() - 1, s.width(), 1), palette::barEdge);
    };
}

// A paper fill with a six-point fade along the top.
Painter screenBackground() {
    return [](QPainter& p, const QSizeF& s) {
        p.fillRect(whole(s), palette::paper);
        // The shade the title bar casts on the screen below it.
        p.fillRect(QRectF(0, 0, s.width(), 6),
                   vertical(0, 6, QColor(120, 60, 20, 40), QColor(120, 60, 20, 0)));
    };
}

Painter card(bool pressed) {
    return [pressed](QPainter& p, const QSizeF& s) {
        const qreal radius = 8;
        // Half-point insets put the one-point pen on pixel centres at 1x. For the 320 x 50 news
        // card the body spans 6.5 to 313.5 across and 3.5 to 45.5 down, leaving the bottom 4.5
        // points for the shadow.
        const QRectF body(6.5, 3.5, s.width() - 13, s.height() - 8);
        softShadow(p, body, radius, 2.0, 30);
        p.setBrush(pressed ? palette::cardPressed : palette::card);
        p.setPen(QPen(pressed ? palette::linePressed : palette::line, 1));
        p.drawRoundedRect(body, radius, radius);
    };
}

// The top shade is clipped to the rounded shape so it stays out of the corners; save and restore
// drop that clip before the outline is stroked.
Painter inputBox() {
    return [](QPainter& p, const QSizeF& s) {
        const qreal radius = 8;
        const QRectF body(0.5, 0.5, s.width() - 1, s.height() - 1);
        QPainterPath shape;
        shape.addRoundedRect(body, radius, radius);
        p.fillPath(shape, palette::card);
        // A faint inner shade at the top reads as a field to type into.
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(0, 0, s.width(), 5),
                   vertical(0, 5, QColor(90, 60, 30, 28), QColor(90, 60, 30, 0)));
        p.restore();
        p.setPen(QPen(QColor(0xD8, 0xCB, 0xBD), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    };
}

Painter button(ButtonLook look) {
    return [look](QPainter& p, const QSizeF& s) {
        const qreal radius = 6;
        // The body stops 1.5 points short of the bottom for the shadow: at height 30 it spans 0.5
        // to 28.5. The shine line runs from `radius` to width minus `radius`, which keeps it out
        // of the rounded corners.
        const QRectF body(0.5, 0.5, s.width() - 1, s.height() - 2);
        softShadow(p, body, radius, 1.5, 45, QColor(60, 30, 10));
        p.setBrush(vertical(body.top(), body.bottom(), look.top, look.bottom));
        p.setPen(QPen(look.border, 1));
        p.drawRoundedRect(body, radius, radius);
        p.setPen(QPen(QColor(255, 255, 255, look.shine), 1));
        p.drawLine(QPointF(radius, 1.5), QPointF(s.width() - radius, 1.5));
    };
}

// The path starts where the point meets the body, runs right, rounds the two right corners with
// clockwise arcs (90 to 0, then 0 to -90 degrees), returns along the bottom to x 10 and closes
// through the tip at x 1. At height 30 the tip is at (1, 14.5). The shadow is the same path one
// point lower, drawn first without a pen.
Painter returnButton(ButtonLook look) {
    return [look](QPainter& p, const QSizeF& s) {
        const qreal radius = 6;
        const qreal point = 10;  // where the point meets the body
        const qreal top = 0.5;
        const qreal bottom = s.height() - 1.5;
        const qreal right = s.width() - 0.5;
        QPainterPath path;
        path.moveTo(point, top);
        path.lineTo(right - radius, top);
        path.arcTo(QRectF(right - 2 * radius, top, 2 * radius, 2 * radius), 90, -90);
        path.lineTo(right, bottom - radius);
        path.arcTo(QRectF(right - 2 * radius, bottom - 2 * radius, 2 * radius, 2 * radius), 0, -90);
        path.lineTo(point, bottom);
        path.lineTo(1.0, (top + bottom) / 2);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 30, 10, 45));
        p.drawPath(path.translated(0, 1.0));
        p.setBrush(vertical(top, bottom, look.top, look.bottom));
        p.setPen(QPen(look.border, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(QPen(QColor(255, 255, 255, look.shine), 1));
        p.drawLine(QPointF(point + 1, 1.5), QPointF(right - radius, 1.5));
    };
}

// With the radius half the body's height the ends are full semicircles: at height 29 the body
// spans 1.5 to 23.5, 22 high, radius 11.
Painter badge() {
    return [](QPainter& p, const QSizeF& s) {
        // The program lifts the title 4 points above the bottom: the pill is centred on
        // the 25 points above that, and its shadow falls into the rest.
        const QRectF body(2, 1.5, s.width() - 4, s.height() - 7);
        const qreal radius = body.height() / 2;
        softShadow(p, body, radius, 2.0, 70, QColor(80, 0, 0));
        p.setBrush(vertical(body.top(), body.bottom(), QColor(0xF0, 0x4A, 0x3F), palette::badge));
        p.setPen(QPen(Qt::white, 2));
        p.drawRoundedRect(body, radius, radius);
    };
}

// The whole two-row group is drawn, and the clip plus, for the lower row, a shift up by one row
// leaves only that row in view. With width 302 and row 43 the divider covers x 150 to 152. The
// horizontal line at row - 1 sits at the upper row's bottom; for the lower row the shift moves it
// to y -1, outside the clip. The outline colour stays `line` even when pressed.
Painter groupRow(bool upper, bool pressed) {
    return [upper, pressed](QPainter& p, const QSizeF& s) {
        const qreal row = s.height();
        const qreal radius = 10;
        p.setClipRect(whole(s));
        if (!upper) p.translate(0, -row);
        const QRectF group(0.5, 0.5, s.width() - 1, 2 * row - 1);
        p.setBrush(pressed ? palette::cardPressed : palette::card);
        p.setPen(QPen(palette::line, 1));
        p.drawRoundedRect(group, radius, radius);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::line);
        p.drawRect(QRectF(0, row - 1, s.width(), 1));
        p.drawRect(QRectF(s.width() / 2 - 1, 0, 2, 2 * row));
    };
}

// The hole is subtracted from the outer shape, so it stays transparent and a photo beneath shows
// through. The outer line is inset half a point with its radius shrunk by half, and the faint ring
// sits half a point outside the hole with its radius grown by half, so both stay concentric with
// the filled edges.
Painter photoFrame(QRectF hole, qreal outerRadius, qreal holeRadius) {
    return [hole, outerRadius, holeRadius](QPainter& p, const QSizeF& s) {
        QPainterPath outer;
        outer.addRoundedRect(whole(s), outerRadius, outerRadius);
        QPainterPath inner;
        inner.addRoundedRect(hole, holeRadius, holeRadius);
        p.fillPath(outer.subtracted(inner), palette::card);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette::line, 1));
        p.drawRoundedRect(whole(s).adjusted(0.5, 0.5, -0.5, -0.5), outerRadius - 0.5,
                          outerRadius - 0.5);
        p.setPen(QPen(QColor(90, 60, 30, 40), 1));
        p.drawRoundedRect(hole.adjusted(-0.5, -0.5, 0.5, 0.5), holeRadius + 0.5, holeRadius + 0.5);
    };
}

Painter imagePlate(qreal radius) {
    return [radius](QPainter& p, const QSizeF& s) {
        // The body ends 2.5 points above the bottom, room for the shadow's 2-point drop.
        const QRectF body(0.5, 0.5, s.width() - 1, s.height() - 2.5);
        softShadow(p, body, radius, 2.0, 30);
        p.setBrush(palette::card);
        p.setPen(QPen(palette::line, 1));
        p.drawRoundedRect(body, radius, radius);
    };
}

Painter checkBox(bool on) {
    return [on](QPainter& p, const QSizeF& s) {
        // The box is laid out on a 28-unit grid scaled to the width, so a 28 x 28 image draws it
        // at one unit per point.
        const qreal unit = s.width() / 28;
        p.scale(unit, unit);
        const QRectF body(2.5, 2.5, 23, 23);
        softShadow(p, body, 6, 1.5, 30);
        if (on) {
            p.setBrush(
                vertical(body.top(), body.bottom(), QColor(0xFF, 0x85, 0x3A), palette::accentDeep));
            p.setPen(QPen(palette::accentDeep, 1));
        } else {
            p.setBrush(palette::card);
            p.setPen(QPen(QColor(0xC9, 0xBC, 0xAE), 1.5));
        }
        p.drawRoundedRect(body, 6, 6);
        // An unchecked box is only the plain box; the tick is drawn for the checked state alone.
        if (!on) return;
        QPainterPath tick;
        tick.moveTo(8.2, 14.4);
        tick.lineTo(12.4, 18.6);
        tick.lineTo(19.8, 9.8);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    };
}

Painter star(StarFill fill) {
    return [fill](QPainter& p, const QSizeF& s) {
        // Laid out on a 24-unit grid; the centre sits at y 12.8 so the top tip lands at 1.8.
        const qreal unit = s.width() / 24;
        p.scale(unit, unit);
        const QPainterPath shape = starPath(QPointF(12, 12.8), 11, 4.9);
        const QPen offPen(palette::starOffEdge, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QPen onPen(palette::goldEdge, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Off draws only the grey star and On only the gold one; Half draws the grey star and then
        // the gold one clipped to the left 12 units, so the left half is gold.
        if (fill != StarFill::On) {
            p.setPen(offPen);
            p.setBrush(palette::starOff);
            p.drawPath(shape);
        }
        if (fill == StarFill::Off) return;
        if (fill == StarFill::Half) p.setClipRect(QRectF(0, 0, 12, 24));
        p.setPen(onPen);
        p.setBrush(vertical(2, 23, QColor(0xFF, 0xCB, 0x3A), palette::gold));
        p.drawPath(shape);
    };
}

Painter logo() {
    return [](QPainter& p, const QSizeF& s) {
        // Laid out on a 30-unit grid scaled to the width, so the same drawing fits every icon size
        // writeAppIcons asks for.
        const qreal unit = s.width() / 30;
        p.scale(unit, unit);
        const QRectF tile(1, 1, 28, 27.5);
        softShadow(p, tile, 7, 1.5, 60, QColor(110, 40, 0));
        p.setBrush(vertical(1, 28.5, Qt::white, QColor(0xFF, 0xF3, 0xEA)));
        p.drawRoundedRect(tile, 7, 7);

        // A coupon, tilted a little: a ticket with a notch on each side, a perforation and
        // a "v" for vidi.
        p.translate(15, 15);
        p.rotate(-10);
        p.translate(-15, -15);
        QPainterPath ticket;
        ticket.addRoundedRect(QRectF(4.5, 8.5, 21, 13), 2.5, 2.5);
        QPainterPath notches;
        // The notch circles are centred on the ticket's left and right edges, x 4.5 and 25.5, so
        // half of each is cut out.
        notches.addEllipse(QPointF(4.5, 15), 2.6, 2.6);
        notches.addEllipse(QPointF(25.5, 15), 2.6, 2.6);
        p.fillPath(ticket.subtracted(notches),
                   vertical(8.5, 21.5, QColor(0xFF, 0x8A, 0x3D), palette::accentDeep));
        QPen perforation(QColor(255, 255, 255, 230), 1.3, Qt::CustomDashLine, Qt::RoundCap);
        // Dash lengths are in pen widths, so with round caps each near-zero dash becomes a dot,
        // 1.8 x 1.3 = 2.34 units apart.
        perforation.setDashPattern({0.1, 1.7});
        p.setPen(perforation);
        p.drawLine(QPointF(10.5, 10.6), QPointF(10.5, 19.6));
        QPainterPath vee;
        vee.moveTo(14.3, 11.6);
        vee.lineTo(17.8, 18.4);
        vee.lineTo(21.3, 11.6);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 2.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(vee);
    };
}

Painter refreshArrow() {
    return [](QPainter& p, const QSizeF& s) {
        // The grid is 24 units across and the 24 x 40 image fills it down to 40; the shaft spans y
        // 12 to 38.
        const qreal unit = s.width() / 24;
        p.scale(unit, unit);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::accent);
        p.drawRoundedRect(QRectF(9.5, 12, 5, 26), 2.5, 2.5);
        QPainterPath head;
        head.moveTo(3, 16);
        head.lineTo(12, 3.5);
        head.lineTo(21, 16);
        head.closeSubpath();
        // The brush is still the accent, so the head is filled, and the thick round-joined pen of
        // the same colour rounds its corners.
        p.setPen(QPen(palette::accent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(head);
    };
}

Painter defaultShopIcon() {
    return [](QPainter& p, const QSizeF& s) {
        const QColor ground(0xB4, 0x9A, 0x82);
        // The background gradient is filled before scaling, so it covers the image in points.
        p.fillRect(whole(s), vertical(0, s.height(), QColor(0xCF, 0xB9, 0xA3), ground));
        const qreal unit = s.width() / 48;
        p.scale(unit, unit);
        p.setPen(Qt::NoPen);
        // A little shop: a striped, scalloped awning over a front with two windows and a door.
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(12, 22.5, 24, 14.5), 1.5, 1.5);
        const QColor stripes[] = {Qt::white, QColor(0xFF, 0xD2, 0xB0)};
        // Four stripes of 29 / 4 = 7.25 units span the awning from x 9.5 to 38.5; each one's
        // circle, radius 3.625, centred on its bottom edge, makes the scallop.
        const qreal stripe = 29.0 / 4;
        for (int i = 0; i < 4; ++i) {
            p.setBrush(stripes[i % 2]);
            const qreal left = 9.5 + i * stripe;
            p.drawRect(QRectF(left, 10, stripe, 7));
            p.drawEllipse(QPointF(left + stripe / 2, 17), stripe / 2, stripe / 2);
        }
        // Door and windows are painted in the background colour, so the front looks cut through.
        p.setBrush(ground);
        p.drawRoundedRect(QRectF(21, 28, 6, 9), 1, 1);
        p.drawRoundedRect(QRectF(14.5, 26, 4.5, 4.5), 1, 1);
        p.drawRoundedRect(QRectF(29, 26, 4.5, 4.5), 1, 1);
    };
}

void addCenteredText(QPainterPath& path, const QString& text, const QRectF& box, bool bold) {
    // Outlines at a large size, scaled to fit: the shape is the same at every scale.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(100);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, text);
    const QRectF ink = glyphs.boundingRect();
    // When the text draws nothing the bounding rectangle is empty and the path is left unchanged,
    // which also avoids dividing by zero below.
    if (ink.isEmpty()) return;
    // The smaller ratio keeps the glyph's proportions: ink 80 wide and 100 tall in a 25-point
    // square gives min(0.3125, 0.25) = 0.25, so it ends 20 x 25.
    const qreal factor = std::min(box.width() / ink.width(), box.height() / ink.height());
    // Qt applies these steps to points in reverse order: the ink's centre moves to the origin, is
    // scaled, then moves to the box's centre.
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(factor, factor);
    fit.translate(-ink.center().x(), -ink.center().y());
    path.addPath(fit.map(glyphs));
}

Painter shopIcon(QColor colour, QColor ink, QString glyph) {
    return [colour, ink, glyph = std::move(glyph)](QPainter& p, const QSizeF& s) {
        // lighter(122) makes the top of the gradient 22 percent brighter than the colour at the
        // bottom.
        p.fillRect(whole(s), vertical(0, s.height(), colour.lighter(122), colour));
        // A soft light disc in a corner keeps the flat tiles from looking dull.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawEllipse(QPointF(s.width() * 0.88, s.height() * 0.1), s.width() * 0.4,
                      s.width() * 0.4);
        QPainterPath text;
        addCenteredText(
            text, glyph,
            QRectF(s.width() * 0.24, s.height() * 0.23, s.width() * 0.52, s.height() * 0.52), true);
        p.fillPath(text, ink);
    };
}

}  // namespace skin
