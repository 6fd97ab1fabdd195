#pragma once

#include <QHash>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>

#include "platform/widgets/TextMeasure.h"

// A measurer with fixed character widths, for layouts whose every size is known in
// advance: each character is defaultWidth wide unless listed in widths, every line is
// lineHeight tall, lines break greedily between characters (in both modes) and at line
// feeds. It keeps the measuring promises.
class FakeTextMeasure : public platform::TextMeasure {
public:
    qreal lineHeight = 18;
    qreal defaultWidth = 10;
    QHash<QChar, qreal> widths;

    qreal widthOf(QChar c) const { return widths.value(c, defaultWidth); }

    QSizeF sizeWithFont(const QString& text, const platform::TextFont&, const QSizeF& box,
                        platform::LineBreakMode) const override {
        if (text.isEmpty()) return {0, 0};
        const qreal limit = box.width() > 0 ? box.width() : 1e9;
        int lines = 1;
        qreal line = 0;
        qreal widest = 0;
        for (QChar c : text) {
            if (c == u'\n') {
                ++lines;
                line = 0;
                continue;
            }
            if (line > 0 && line + widthOf(c) > limit) {
                ++lines;
                line = 0;
            }
            line += widthOf(c);
            widest = std::max(widest, line);
        }
        qreal height = lines * lineHeight;
        if (box.height() > 0) height = std::min(height, box.height());
        return {std::ceil(widest), height};
    }
};
