/*
 * Renders one reference picture of the skin from three parts. Across the top are three 320 x 480
 * mock-up panels: the deal list, the controls and the shop icons. Below them are a caption and
 * every catalog image tiled over a checkerboard. Sheet wraps the painter: it renders each catalog
 * image at 2x once, keeps it by name, and composes caps and stretched middles into rows and
 * columns. contactSheet first lays out the tiles to learn the total height, then sizes the bitmap
 * by `scale` and paints everything in points through a scaled painter. Each panel is drawn
 * translated and clipped to its own box.
 */
#include "ContactSheet.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>

#include "SkinCatalog.h"
#include "SkinDrawing.h"
#include "SkinRenderer.h"

namespace skin {
namespace {

const QColor sheetGround(0xFF, 0xFF, 0xFF);
// Text colours of a deal cell: the shop's name, its memo, and a tip whose expiry is still far off.
const QColor shopNameColour = QColor::fromRgbF(0.992f, 0.431f, 0.141f);
const QColor memoColour = QColor::fromRgbF(0.984f, 0.506f, 0.231f);
const QColor farExpiryColour = QColor::fromRgbF(0.0f, 0.702f, 0.133f);

// Holds the painter and a per-sheet cache of rendered images. `p` is public so that panels can
// draw on it directly, as controls does for the big photo.
class Sheet {
public:
    explicit Sheet(QPainter& painter) : p(painter) {}

    // The 2x rendering of a catalog image; null when the name is unknown.
    QImage image(const QString& name) {
        // Unknown names are cached as null images too, so each name goes through findImage at most
        // once per sheet.
        if (!cache.contains(name)) {
            const SkinImage* entry = findImage(name);
            cache.insert(name, entry ? render(*entry, 2) : QImage());
        }
        return cache.value(name);
    }

    QSizeF pointSize(const QString& name) {
        const QImage bitmap = image(name);
        // The images are rendered at 2x, so points are pixels halved: a 56 x 88 bitmap measures 28
        // x 44. An unknown name measures 0 x 0.
        return QSizeF(bitmap.size()) / 2.0;
    }

    void draw(const QString& name, const QPointF& at) {
        p.drawImage(QRectF(at, pointSize(name)), image(name));
    }

    // Left cap, stretched middle, right cap, as tall as the left cap; returns the height.
    qreal row(const QString& left, const QString& middle, const QString& right, const QPointF& at,
              qreal width) {
        const QSizeF l = pointSize(left);
        const QSizeF r = pointSize(right);
        p.drawImage(QRectF(at, l), image(left));
        // The middle gets whatever width the caps leave, at its own height rather than the left
        // cap's. For example, width 80 with caps of 10 and 8 gives a 62-wide middle.
        p.drawImage(QRectF(at.x() + l.width(), at.y(), width - l.width() - r.width(),
                           pointSize(middle).height()),
                    image(middle));
        p.drawImage(QRectF(QPointF(at.x() + width - r.width(), at.y()), r), image(right));
        return l.height();
    }

    qreal row(const QString& set, const QString& suffix, const QPointF& at, qreal width) {
        // Slice names are built as set, part number, then suffix: "bnt_3" with "_down" gives
        // "bnt_3_1_down", "bnt_3_2_down" and "bnt_3_3_down".
        return row(set + "_1" + suffix, set + "_2" + suffix, set + "_3" + suffix, at, width);
    }

    // Top, stretched middle, bottom, each across the full width.
    void column(const QString& set, const QString& suffix, const QRectF& rect) {
        const qreal top = pointSize(set + "_1" + suffix).height();
        const qreal bottom = pointSize(set + "_3" + suffix).height();
        p.drawImage(QRectF(rect.left(), rect.top(), rect.width(), top), image(set + "_1" + suffix));
        // The middle fills the height that the top and bottom leave, so it shrinks first when the
        // rect is small.
        p.drawImage(
            QRectF(rect.left(), rect.top() + top, rect.width(), rect.height() - top - bottom),
            image(set + "_2" + suffix));
        p.drawImage(QRectF(rect.left(), rect.bottom() - bottom, rect.width(), bottom),
                    image(set + "_3" + suffix));
    }

    void text(const QString& text, const QRectF& box, int pixels, const QColor& colour,
              int flags = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false) {
        // A fresh font is set on every call, so size and weight never carry over from the previous
        // text.
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(pixels);
        font.setBold(bold);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(box, flags, text);
    }

    // A button as the program makes it: background composed to the button's width,
    // title centred.
    void button(const QString& set, const QString& title, const QPointF& at, qreal width,
                const QColor& titleColour, int pixels = 17, const QString& suffix = QString()) {
        const qreal height = row(set, suffix, at, width);
        // The title box is one point shorter than the row's height.
        text(title, QRectF(at.x(), at.y(), width, height - 1), pixels, titleColour,
             Qt::AlignCenter | Qt::TextWrapAnywhere);
    }

    // A 48 x 48 icon under the small photo frame.
    void framedIcon(const QString& icon, const QPointF& at) {
        const qreal strip = pointSize(QStringLiteral("frame_photos_1")).height();
        // The icon is centred on the strip's height and inset 3 points. It is drawn before the
        // frame row, so the frame lies on top of it.
        p.drawImage(QRectF(at.x() + 3, at.y() + (strip - 48) / 2, 48, 48), image(icon));
        row(QStringLiteral("frame_photos"), QString(), at, 55);
    }

    void badge(const QString& label, const QPointF& topRight) {
        static const qreal widths[] = {29, 38, 46};
        // The width depends on the label's length, which is clamped to 1 to 3 characters. "3" gets
        // 29, "12" gets 38, and "99+" or anything longer gets 46; an empty label also gets 29.
        const qreal width = widths[std::clamp(int(label.size()), 1, 3) - 1];
        // The badge is anchored by its top-right corner, so it grows to the left.
        const QPointF at(topRight.x() - width, topRight.y());
        row(QStringLiteral("number"), QString(), at, width);
        text(label, QRectF(at.x(), at.y(), width, 25), 15, Qt::white, Qt::AlignCenter, true);
    }

    QPainter& p;

private:
    QHash<QString, QImage> cache;
};

void dealCell(Sheet& s, qreal y, qreal height, bool pressed, const QString& icon,
              const QString& shop, const QString& tip, const QColor& tipColour,
              const QString& message, const QString& memo) {
    // Pressed cells use the "_down" variants of the "news" column.
    s.column(QStringLiteral("news"), pressed ? QStringLiteral("_down") : QString(),
             QRectF(0, y, 320, height));
    s.framedIcon(icon, QPointF(12, y + 10));
    s.text(shop, QRectF(74, y + 6, 150, 20), 15, shopNameColour, Qt::AlignLeft | Qt::AlignVCenter,
           true);
    s.text(tip, QRectF(200, y + 6, 106, 20), 13, tipColour, Qt::AlignRight | Qt::AlignVCenter);
    s.text(message, QRectF(76, y + 26, 232, height - 30), 14, palette::ink,
           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    // The memo goes 26 points above the cell's bottom edge, and only when there is one.
    if (!memo.isEmpty()) s.text(memo, QRectF(76, y + height - 26, 232, 18), 15, memoColour);
}

// The deal list as the program would show it, 320 x 480.
void listScreen(Sheet& s) {
    s.draw(QStringLiteral("title_bar"), QPointF(0, 0));
    s.draw(QStringLiteral("logo"), QPointF(7, 7));
    s.text(QStringLiteral("vidi"), QRectF(0, 0, 320, 44), 20, Qt::white, Qt::AlignCenter, true);
    // The button is right-aligned with a 6-point margin: 320 - 80 - 6 = 234.
    s.button(QStringLiteral("bnt_3"), QStringLiteral("手工导入"), QPointF(320 - 80 - 6, 7), 80,
             Qt::white);
    s.column(QStringLiteral("Information_area"), QString(), QRectF(0, 44, 320, 436));
    // The cells stack without gaps: 48 + 124 = 172, 172 + 96 = 268, and the last cell ends at 346.
    dealCell(s, 48, 124, false, QStringLiteral("01"), QStringLiteral("大众点评团"),
             QStringLiteral("还有12天过期"), farExpiryColour,
             QStringLiteral("【大众点评团】您购买的双人套餐，序列号 8273 6612 9034，"
                            "密码 551203，有效期至2012年5月31日。"),
             QStringLiteral("备注：和小王一起去"));
    dealCell(s, 172, 96, true, QStringLiteral("02"), QStringLiteral("美团网"),
             QStringLiteral("今天过期"), Qt::red,
             QStringLiteral("美团网：您的电影票序列号 1289 3321，请于5月20日前使用。详见 "
                            "http://www.meituan.com"),
             QString());
    dealCell(s, 268, 78, false, QStringLiteral("defaultTuanIcon"), QStringLiteral("拉手网"),
             QStringLiteral("已使用"), Qt::gray,
             QStringLiteral("拉手网：序列号 7731 0042，有效期至2012年4月1日。"), QString());
    s.draw(QStringLiteral("refresh"), QPointF(148, 372));
}

// The controls the factory makes, on the screen background.
void controls(Sheet& s) {
    // Every position below is offset by `top`, so the whole panel can be moved by changing this
    // one value.
    const qreal top = 0;
    s.column(QStringLiteral("Information_area"), QString(), QRectF(0, top, 320, 480));
    s.draw(QStringLiteral("title_bar"), QPointF(0, top));
    s.button(QStringLiteral("bnt_2"), QStringLiteral("  vidi"), QPointF(6, top + 7), 66, Qt::white);
    s.text(QStringLiteral("导入短信"), QRectF(0, top, 320, 44), 20, Qt::white, Qt::AlignCenter,
           true);
    s.button(QStringLiteral("bnt_3"), QStringLiteral("完成"), QPointF(320 - 50 - 6, top + 7), 50,
             Qt::white, 17, QStringLiteral("_down"));

    s.column(QStringLiteral("input_box"), QString(), QRectF(10, top + 56, 300, 90));
    s.text(QStringLiteral("粘贴团购短信…"), QRectF(20, top + 62, 280, 22), 15, Qt::gray);

    s.button(QStringLiteral("bnt_3"), QStringLiteral("导入"), QPointF(10, top + 158), 50,
             Qt::white);
    s.button(QStringLiteral("bnt_4"), QStringLiteral("取消"), QPointF(70, top + 158), 50,
             Qt::black);
    s.button(QStringLiteral("bnt_4"), QStringLiteral("按下"), QPointF(130, top + 158), 50,
             Qt::black, 17, QStringLiteral("_down"));
    s.button(QStringLiteral("btn_6"), QStringLiteral("立即订购"), QPointF(196, top + 154), 40,
             Qt::white, 14);
    s.button(QStringLiteral("btn_6"), QStringLiteral("订购"), QPointF(244, top + 154), 40,
             Qt::white, 14, QStringLiteral("_down"));

    // The two-by-two group, the upper left one pressed, with a badge on the last.
    const QString titles[] = {QStringLiteral(" 全部"), QStringLiteral(" 未使用"),
                              QStringLiteral(" 已使用"), QStringLiteral(" 已过期")};
    const qreal groupTop = top + 214;
    const qreal left = 9;
    const struct {
        const char* l;
        const char* m;
        const char* r;
    } slices[] = {
        {"combination_on_1_down", "combination_on_2_down", "combination_on_3"},
        {"combination_on_3", "combination_on_2", "combination_on_4"},
        {"combination_down_1", "combination_down_2", "combination_down_3"},
        {"combination_down_3", "combination_down_2", "combination_down_4"},
    };
    for (int i = 0; i < 4; ++i) {
        // Two columns of 151 and rows of 43: i 3 falls at (9 + 151, 214 + 43).
        const QPointF at(left + (i % 2) * 151, groupTop + (i / 2) * 43);
        const qreal height =
            s.row(QString::fromLatin1(slices[i].l), QString::fromLatin1(slices[i].m),
                  QString::fromLatin1(slices[i].r), at, 151);
        s.text(titles[i], QRectF(at.x() + 8, at.y(), 140, height), 17, Qt::black);
    }
    // Each badge sits 6 points above its cell's top edge, at the cell's right end: 160 for the
    // first cell, 311 for the others.
    s.badge(QStringLiteral("3"), QPointF(left + 151, groupTop - 6));
    s.badge(QStringLiteral("12"), QPointF(left + 302, groupTop - 6));
    s.badge(QStringLiteral("99+"), QPointF(left + 302, groupTop + 43 - 6));

    // Ratings 0, 3, 7 and 10 half stars, check boxes, framed photos and images.
    for (int r = 0; r < 4; ++r) {
        const int rating[] = {0, 3, 7, 10};
        int c = rating[r];
        // `c` counts half stars and loses 2 per star. A rating of 7 goes 7, 5, 3, 1, -1, which
        // draws on, on, on, half, off.
        for (int i = 0; i < 5; ++i, c -= 2) {
            const QString name = c <= 0   ? QStringLiteral("btn_star_big_off")
                                 : c == 1 ? QStringLiteral("btn_star_big_half")
                                          : QStringLiteral("btn_star_big_on");
            s.draw(name, QPointF(10 + i * 24, top + 314 + r * 26));
        }
    }
    s.draw(QStringLiteral("btn_check_on"), QPointF(140, top + 314));
    s.draw(QStringLiteral("btn_check_off"), QPointF(140, top + 346));
    s.text(QStringLiteral("记住我"), QRectF(172, top + 314, 60, 28), 15, palette::ink);
    s.text(QStringLiteral("不再提示"), QRectF(172, top + 346, 80, 28), 15, palette::ink);

    const qreal bigStrip = s.pointSize(QStringLiteral("frame_photos_big_1")).height();
    // The 60-point photo is inset 4 points and centred on the big strip's height. The 68-wide
    // frame row is drawn after it, on top.
    s.p.drawImage(QRectF(244 + 4, top + 312 + (bigStrip - 60) / 2, 60, 60),
                  s.image(QStringLiteral("07")));
    s.row(QStringLiteral("frame_photos_big"), QString(), QPointF(244, top + 312), 68);

    // Images on their plates: the small plate adds 7 points either side, the large 15.
    const qreal plateTop = top + 392;
    const qreal smallPlate = s.pointSize(QStringLiteral("frame_small_1")).height();
    // The small plate is 30 + 14 wide and the image sits 7 points in at x 147. The image is
    // centred on the plate's height for a 30-high picture, then lifted one point.
    s.row(QStringLiteral("frame_small"), QString(), QPointF(140, plateTop), 30 + 14);
    s.draw(QStringLiteral("logo"), QPointF(147, plateTop + (smallPlate - 30) / 2 - 1));
    const qreal largePlate = s.pointSize(QStringLiteral("frame_1")).height();
    // The large plate is 24 + 30 wide and the refresh image sits 15 points in at x 215. It is
    // centred for a 40-high picture, then lifted one point.
    s.row(QStringLiteral("frame"), QString(), QPointF(200, plateTop), 24 + 30);
    s.draw(QStringLiteral("refresh"), QPointF(215, plateTop + (largePlate - 40) / 2 - 1));
}

// Every shop icon in its frame, as the deal list shows it, with its id and kind.
void shopIconPanel(Sheet& s) {
    s.column(QStringLiteral("Information_area"), QString(), QRectF(0, 0, 320, 480));
    s.text(QStringLiteral("Shop icons"), QRectF(12, 8, 300, 24), 15, palette::ink,
           Qt::AlignLeft | Qt::AlignVCenter, true);
    QList<std::pair<QString, QString>> icons{
        {QStringLiteral("defaultTuanIcon"), QStringLiteral("default")}};
    // The default icon comes first. Each shop icon follows, labelled with its id and site.
    for (const ShopIcon& icon : shopIcons()) icons.append({icon.id, icon.id + ' ' + icon.site});
    for (int i = 0; i < icons.size(); ++i) {
        // Four columns 76 apart and rows 84 apart: i 5 lands at (90, 124).
        const QPointF at(14 + (i % 4) * 76, 40 + (i / 4) * 84);
        s.framedIcon(icons[i].first, at);
        s.text(icons[i].second, QRectF(at.x() - 8, at.y() + 56, 72, 16), 10, Qt::darkGray,
               Qt::AlignHCenter | Qt::AlignTop);
    }
}

struct Tile {
    // Holds the address of a catalog entry, not a copy of it.
    const SkinImage* image;
    QPointF at;
};

// Flows the catalog's images into rows `width` wide; `height` receives the total height.
std::vector<Tile> layoutTiles(qreal width, qreal& height) {
    constexpr qreal labelHeight = 14;
    std::vector<Tile> tiles;
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    for (const SkinImage& entry : catalog()) {
        const QSizeF size(entry.size);
        // Each tile is at least 96 wide, so there is room for the label, plus 8 points of gap.
        const qreal tileWidth = std::max<qreal>(size.width(), 96) + 8;
        // A tile that would cross the right edge starts a new row, 8 points below the tallest tile
        // of the previous row.
        if (x + tileWidth > width) {
            x = 0;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        tiles.push_back({&entry, QPointF(x, y)});
        x += tileWidth;
        // A row's height includes the 14-point label under each image.
        rowHeight = std::max(rowHeight, size.height() + labelHeight);
    }
    // The total is the last row's top plus its height; an empty catalog gives 0.
    height = y + rowHeight;
    return tiles;
}

// Each image over a checkerboard that shows its transparent parts, with name and size.
void paintTiles(Sheet& s, const std::vector<Tile>& tiles) {
    for (const Tile& tile : tiles) {
        const QSizeF size(tile.image->size);
        const QRectF box(tile.at, size);
        // The squares are 4 points, alternating by parity, and clipped to the image's box so
        // partial squares at the edges don't spill.
        for (int cy = 0; cy * 4 < size.height(); ++cy)
            for (int cx = 0; cx * 4 < size.width(); ++cx)
                s.p.fillRect(QRectF(box.x() + cx * 4, box.y() + cy * 4, 4, 4).intersected(box),
                             (cx + cy) % 2 ? QColor(0xE4, 0xE4, 0xE4) : QColor(0xF6, 0xF6, 0xF6));
        s.draw(tile.image->name, box.topLeft());
        // The label is as wide as the tile, so long names are cut at the next tile.
        s.text(
            QStringLiteral("%1  %2×%3").arg(tile.image->name).arg(size.width()).arg(size.height()),
            QRectF(box.x(), box.bottom() + 1, std::max<qreal>(size.width(), 96) + 8, 13), 8,
            Qt::darkGray, Qt::AlignLeft | Qt::AlignTop);
    }
}

}  // namespace

QImage contactSheet(int scale) {
    constexpr qreal margin = 20;
    constexpr QSizeF panel(320, 480);
    // The sheet is 3 × 320 + 4 × 20 = 1040 points wide, and the tiles start at 20 + 480 + 70 =
    // 570.
    constexpr qreal width = 3 * panel.width() + 4 * margin;
    constexpr qreal tilesTop = margin + panel.height() + 70;
    qreal tilesHeight = 0;
    // The tiles are laid out first because their height decides the bitmap's size. They fill the
    // 1000 points between the margins.
    const std::vector<Tile> tiles = layoutTiles(width - 2 * margin, tilesHeight);
    const QSizeF size(width, tilesTop + tilesHeight + margin);

    // Pixels are points times scale: at 2 the sheet is 2080 pixels wide.
    QImage sheet((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(sheetGround);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Everything after this is drawn in points; `scale` only changes this transform.
    painter.scale(scale, scale);
    Sheet s(painter);

    // save and restore keep each panel's offset and clip from reaching the next panel or the
    // tiles. Panel 1 starts at x 20 + 340 = 360.
    const auto inPanel = [&](int index, const auto& paint) {
        painter.save();
        painter.translate(margin + index * (panel.width() + margin), margin);
        painter.setClipRect(QRectF(QPointF(0, 0), panel));
        paint(s);
        painter.restore();
    };
    inPanel(0, listScreen);
    inPanel(1, controls);
    inPanel(2, shopIconPanel);

    s.text(QStringLiteral("vidi skin"), QRectF(margin, margin + panel.height() + 12, 300, 28), 22,
           palette::ink, Qt::AlignLeft | Qt::AlignVCenter, true);
    s.text(QStringLiteral("Above: the deal list, the controls and the shop icons, composed from "
                          "the slices. Below: every image, named, with its size in points."),
           QRectF(margin + 140, margin + panel.height() + 12, width - 2 * margin - 140, 28), 12,
           Qt::darkGray, Qt::AlignLeft | Qt::AlignVCenter);
    // The panels have restored the transform, so this translation makes tile positions relative to
    // the tile area's corner.
    painter.translate(margin, tilesTop);
    paintTiles(s, tiles);
    // Painting is finished before the image is returned.
    painter.end();
    return sheet;
}

}  // namespace skin
