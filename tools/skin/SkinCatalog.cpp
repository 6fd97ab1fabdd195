#include "SkinCatalog.h"

#include <optional>
#include <utility>

#include "SkinDrawing.h"

namespace skin {
namespace {

const TextOnImage whiteTitle{Qt::white};
const TextOnImage blackTitle{Qt::black};

// The stretched slice of every set: wide enough to sample, narrow enough to stretch.
constexpr int rowMiddle = 2;
constexpr int columnMiddle = 4;

// Adds the side-by-side set "<set>_1<suffix>", "<set>_2<suffix>", "<set>_3<suffix>", cut
// from `whole` drawn `wholeWidth` wide: the caps are its two ends, the middle its centre.
// The program composes a button as tall as its left slice, so all three share `height`.
void addRow(std::vector<SkinImage>& out, const QString& set, const QString& suffix,
            const Painter& whole, int height, int left, int right, int wholeWidth,
            std::optional<TextOnImage> title) {
    const QSizeF wholeSize(wholeWidth, height);
    const auto name = [&](int part) { return set + '_' + QString::number(part) + suffix; };
    out.push_back({name(1), QSize(left, height), crop(whole, wholeSize, {0, 0}), set, Slicing::Row,
                   std::nullopt});
    out.push_back({name(2), QSize(rowMiddle, height),
                   crop(whole, wholeSize, {qreal(wholeWidth / 2 - rowMiddle / 2), 0}), set,
                   Slicing::Row, title});
    out.push_back({name(3), QSize(right, height),
                   crop(whole, wholeSize, {qreal(wholeWidth - right), 0}), set, Slicing::Row,
                   std::nullopt});
}

// Buttons are drawn a little wider than their two caps so the middle is cut from the
// straight part of the face.
void addButton(std::vector<SkinImage>& out, const QString& set, const QString& suffix,
               const Painter& whole, int height, int left, int right,
               std::optional<TextOnImage> title) {
    addRow(out, set, suffix, whole, height, left, right, left + 16 + right, title);
}

// The stacked set "<set>_1<suffix>" (top), "_2" (middle), "_3" (bottom). The program
// stretches every slice to the view's width, so `width` is the width the views have.
void addColumn(std::vector<SkinImage>& out, const QString& set, const QString& suffix,
               const Painter& whole, int width, int top, int bottom) {
    const int wholeHeight = top + 24 + bottom;
    const QSizeF wholeSize(width, wholeHeight);
    const auto name = [&](int part) { return set + '_' + QString::number(part) + suffix; };
    out.push_back({name(1), QSize(width, top), crop(whole, wholeSize, {0, 0}), set, Slicing::Column,
                   std::nullopt});
    out.push_back({name(2), QSize(width, columnMiddle),
                   crop(whole, wholeSize, {0, qreal(wholeHeight / 2 - columnMiddle / 2)}), set,
                   Slicing::Column, std::nullopt});
    out.push_back({name(3), QSize(width, bottom),
                   crop(whole, wholeSize, {0, qreal(wholeHeight - bottom)}), set, Slicing::Column,
                   std::nullopt});
}

// The two-by-two button group: four buttons 151 wide, two rows 43 high. Each button is
// left cap, middle, right cap; the caps at the group's outside are rounded, and the
// caps that meet in the middle are one shared divider slice ("_3"), which has no pressed
// form because it looks the same either way.
void addGroup(std::vector<SkinImage>& out) {
    constexpr int height = 43;
    constexpr int width = 2 * 151;
    constexpr int cap = 12;
    const QSizeF size(width, height);
    for (const bool upper : {true, false}) {
        const QString row =
            upper ? QStringLiteral("combination_on_") : QStringLiteral("combination_down_");
        for (const bool pressed : {false, true}) {
            const QString suffix = pressed ? QStringLiteral("_down") : QString();
            const Painter whole = groupRow(upper, pressed);
            const auto add = [&](const QString& part, int sliceWidth, int x,
                                 std::optional<TextOnImage> title) {
                out.push_back({row + part + suffix, QSize(sliceWidth, height),
                               crop(whole, size, {qreal(x), 0}), QStringLiteral("combination"),
                               Slicing::Row, title});
            };
            add(QStringLiteral("1"), cap, 0, std::nullopt);
            add(QStringLiteral("2"), rowMiddle, 60, blackTitle);
            if (!pressed) add(QStringLiteral("3"), 1, width / 2 - 1, std::nullopt);
            add(QStringLiteral("4"), cap, width - cap, std::nullopt);
        }
    }
}

std::vector<SkinImage> build() {
    std::vector<SkinImage> out;
    const auto single = [&](const QString& name, QSize size, Painter paint,
                            std::optional<TextOnImage> text = std::nullopt) {
        out.push_back({name, size, std::move(paint), QString(), Slicing::None, text});
    };

    // The navigation bar and the screens under it.
    single(QStringLiteral("title_bar"), QSize(320, 44), titleBar());
    single(QStringLiteral("logo"), QSize(30, 30), logo());
    addColumn(out, QStringLiteral("Information_area"), QString(), screenBackground(), 320, 10, 10);
    addColumn(out, QStringLiteral("news"), QString(), card(false), 320, 12, 14);
    addColumn(out, QStringLiteral("news"), QStringLiteral("_down"), card(true), 320, 12, 14);
    addColumn(out, QStringLiteral("input_box"), QString(), inputBox(), 300, 10, 10);
    single(QStringLiteral("refresh"), QSize(24, 40), refreshArrow());

    // Buttons. The return button's left cap carries the point; its title starts with
    // two blanks to clear it.
    for (const bool pressed : {false, true}) {
        const QString suffix = pressed ? QStringLiteral("_down") : QString();
        addButton(out, QStringLiteral("bnt_2"), suffix, returnButton(accentButton(pressed)), 30, 12,
                  8, whiteTitle);
        addButton(out, QStringLiteral("bnt_3"), suffix, button(accentButton(pressed)), 30, 8, 8,
                  whiteTitle);
        addButton(out, QStringLiteral("bnt_4"), suffix, button(grayButton(pressed)), 30, 8, 8,
                  blackTitle);
        addButton(out, QStringLiteral("btn_6"), suffix, button(orderButton(pressed)), 36, 8, 8,
                  whiteTitle);
    }
    addGroup(out);
    // The badge is 29, 38 or 46 wide: its two caps together must fit in 29.
    addButton(out, QStringLiteral("number"), QString(), badge(), 29, 14, 14, whiteTitle);

    // Picture frames. A photo lies under its frame and shows through the hole: small
    // photos are 48 x 48 at (3, 3) in a strip 55 wide, large ones 60 x 60 at (4, 4) in 68.
    addRow(out, QStringLiteral("frame_photos"), QString(), photoFrame(QRectF(3, 3, 48, 48), 8, 6),
           54, 10, 10, 55, std::nullopt);
    addRow(out, QStringLiteral("frame_photos_big"), QString(),
           photoFrame(QRectF(4, 4, 60, 60), 10, 7), 68, 14, 14, 68, std::nullopt);
    // An image lies on its frame, centred, with 15 (large) or 7 (small) points either side.
    addButton(out, QStringLiteral("frame"), QString(), imagePlate(10), 76, 16, 16, std::nullopt);
    addButton(out, QStringLiteral("frame_small"), QString(), imagePlate(6), 44, 8, 8, std::nullopt);

    // Small controls.
    single(QStringLiteral("btn_check_on"), QSize(28, 28), checkBox(true));
    single(QStringLiteral("btn_check_off"), QSize(28, 28), checkBox(false));
    single(QStringLiteral("btn_star_big_off"), QSize(24, 24), star(StarFill::Off));
    single(QStringLiteral("btn_star_big_half"), QSize(24, 24), star(StarFill::Half));
    single(QStringLiteral("btn_star_big_on"), QSize(24, 24), star(StarFill::On));

    // Shop icons, drawn at the size the photo frame shows them.
    single(QStringLiteral("defaultTuanIcon"), QSize(48, 48), defaultShopIcon());
    for (const ShopIcon& icon : shopIcons())
        single(icon.id, QSize(48, 48), shopIcon(icon.colour, icon.ink, icon.glyph),
               TextOnImage{icon.ink, QPointF(0.08, 0.55)});
    return out;
}

}  // namespace

const std::vector<ShopIcon>& shopIcons() {
    // Each group-buy site's badge: its colour and one character of its name, in our own
    // drawing. The ids are those of the shop file's sites.
    const QColor white(Qt::white);
    const QColor dark(0x33, 0x2B, 0x1E);
    static const std::vector<ShopIcon> icons = {
        {QStringLiteral("01"), QStringLiteral("美"), QColor(0xFF, 0xC8, 0x1E), dark, "美团"},
        {QStringLiteral("02"), QStringLiteral("点"), QColor(0xE8, 0x5A, 0x28), white, "大众点评"},
        {QStringLiteral("03"), QStringLiteral("拉"), QColor(0xC8, 0x3A, 0x2A), white, "拉手"},
        {QStringLiteral("04"), QStringLiteral("糯"), QColor(0xC8, 0x1E, 0x6E), white, "糯米"},
        {QStringLiteral("05"), QStringLiteral("窝"), QColor(0xB4, 0x1E, 0x32), white, "窝窝团"},
        {QStringLiteral("06"), QStringLiteral("满"), QColor(0x2B, 0x8A, 0x46), white, "满座"},
        {QStringLiteral("07"), QStringLiteral("券"), QColor(0xC0, 0x62, 0x00), white, "24券"},
        {QStringLiteral("08"), QStringLiteral("高"), QColor(0x1E, 0x64, 0xB4), white, "高朋"},
        {QStringLiteral("09"), QStringLiteral("聚"), QColor(0xD2, 0x3C, 0x14), white, "聚划算"},
        {QStringLiteral("10"), QStringLiteral("腾"), QColor(0x0A, 0x78, 0xC8), white,
         "QQ/腾讯团购"},
        {QStringLiteral("11"), QStringLiteral("京"), QColor(0xC8, 0x16, 0x16), white, "京东团购"},
        {QStringLiteral("12"), QStringLiteral("同"), QColor(0xE6, 0x50, 0x28), white, "58同城"},
        {QStringLiteral("13"), QStringLiteral("抖"), QColor(0x16, 0x18, 0x23), white, "抖音"},
        {QStringLiteral("14"), QStringLiteral("饿"), QColor(0x00, 0x7A, 0xD2), white, "饿了么"},
        {QStringLiteral("15"), QStringLiteral("携"), QColor(0x1E, 0x5A, 0xC8), white, "携程"},
        {QStringLiteral("16"), QStringLiteral("淘"), QColor(0xE6, 0x46, 0x00), white, "淘宝"},
        {QStringLiteral("17"), QStringLiteral("快"), QColor(0xE6, 0x3C, 0x0A), white, "快手"},
        {QStringLiteral("18"), QStringLiteral("口"), QColor(0xD2, 0x5A, 0x00), white, "口碑"},
        {QStringLiteral("19"), QStringLiteral("猫"), QColor(0xD2, 0x32, 0x32), white, "猫眼"},
        {QStringLiteral("20"), QStringLiteral("票"), QColor(0xC8, 0x28, 0x50), white, "淘票票"},
        {QStringLiteral("21"), QStringLiteral("高"), QColor(0x00, 0x6E, 0xDC), white, "高德"},
        {QStringLiteral("22"), QStringLiteral("支"), QColor(0x14, 0x64, 0xE6), white, "支付宝"},
        {QStringLiteral("23"), QStringLiteral("拼"), QColor(0xC8, 0x28, 0x1E), white, "拼多多"},
        {QStringLiteral("24"), QStringLiteral("红"), QColor(0xE6, 0x1E, 0x3C), white, "小红书"},
        {QStringLiteral("25"), QStringLiteral("飞"), QColor(0xFF, 0xC8, 0x00), dark, "飞猪"},
        {QStringLiteral("26"), QStringLiteral("去"), QColor(0x00, 0x86, 0x90), white, "去哪儿"},
    };
    return icons;
}

const std::vector<SkinImage>& catalog() {
    static const std::vector<SkinImage> images = build();
    return images;
}

const SkinImage* findImage(const QString& name) {
    for (const SkinImage& image : catalog())
        if (image.name == name) return &image;
    return nullptr;
}

}  // namespace skin
