#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "util/GeneralTool.h"

namespace platform {
class Image;
}

class QWidget;

// GeneralTool's measuring and view helpers: they need fonts, widgets and images, so only the
// widget half of the program (vidi_util_widgets) declares and defines them.
namespace GeneralTool {

// --- Measuring --------------------------------------------------------------------------
// The height a label width points wide needs for text in "Helvetica" at fontSize, word
// wrap, as many lines as it takes.
qreal getContentLableHeight(const QString& text, int width, qreal fontSize);

// The width text needs unwrapped in "Helvetica" at 17 points (the widest of its lines when
// it holds line feeds).
qreal getContentLableWidth(const QString& text);

// Centres a and b side by side, 20 points apart, across the width of the application frame
// (platform::Screen): a.x = (width - a.width - b.width - 20) / 2 truncated toward zero,
// b.x = a.x + a.width + 20. Their y and sizes are kept. A null view leaves both unchanged.
void arrangeHorizontalView(QWidget* a, QWidget* b);

// (frame.width - subFrameWidth) / 2: the offset from frame's left edge that centres
// subFrameWidth inside it.
qreal getXInFrame(const QRectF& frame, qreal subFrameWidth);

// --- Views ------------------------------------------------------------------------------
// The height of text in "Helvetica" at 15 points wrapped at width with character wrap, at
// most 999.
qreal getTextViewHeight(const QString& text, qreal width);

// Spreads buttons in order across frame with equal gaps: the free space is frame's width
// truncated to whole points minus each button's width in turn (truncating after each step),
// the gap is that divided by (count + 1) truncated toward zero; the first button's x becomes
// frame.x + gap, each next one's x the previous x + its width + gap. y, widths and heights
// are kept. No buttons: nothing happens. Null entries are skipped (neither counted nor
// moved).
void arrangeButtonInFrame(const QRectF& frame, const QList<QWidget*>& buttons);

// image drawn stretched into a new transparent bitmap of size (points) at the device's
// scale. Null for an empty size.
platform::Image resizeImage(const platform::Image& image, const QSizeF& size);

// Makes image view's background, stretched over the whole view and following its size,
// under whatever the view paints itself (for a scroll area: under its viewport's content).
// It is painted by a small event filter owned by the view, so the view's palette, style
// sheet and paint code stay untouched. A second call replaces the image; a null image
// removes the background. A null view does nothing.
void drawBackground(QWidget* view, const platform::Image& image);

// Removes every child widget of view (a snapshot of them, taken first) from it and deletes
// them once control returns to the event loop; keep no plain pointers to them. For a scroll
// area, the children of its viewport (its content) are removed. A null view or one without
// child widgets is left alone.
void removeAllSubviews(QWidget* view);

}  // namespace GeneralTool
