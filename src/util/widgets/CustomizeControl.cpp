/*
 * Builds the program's preset button kinds. Each factory sizes a new button through makeButton,
 * which also connects clicked to the given action, and then sets the title and per-state
 * backgrounds. ImageMaker composes each background for the button from three slice names: left,
 * middle and right. Some kinds compose a fresh background for every button. Others keep their
 * first composition in a process-wide SharedImages cache and reuse it. Single images (check marks,
 * logo, stars) are loaded into the same cache by name. resetSharedImages empties the cache, so the
 * next calls load and compose again.
 */
#include "util/widgets/CustomizeControl.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/widgets/ImageContext.h"
#include "util/widgets/BadgeButton.h"
#include "util/widgets/CustomButton.h"
#include "util/GeneralTool.h"
#include "util/widgets/ImageMaker.h"

namespace {

using platform::Image;
using State = CustomButton::State;

// Background slices, left to right.
struct Slices {
    QString left;
    QString middle;
    QString right;
};

// Builds the three slice names as set_N plus suffix plus .png: slicesOf("bnt_3", "_down") gives
// bnt_3_1_down.png, bnt_3_2_down.png and bnt_3_3_down.png.
Slices slicesOf(const QString& set, const QString& suffix = QString()) {
    const auto name = [&](int part) {
        return set + u'_' + QString::number(part) + suffix + QStringLiteral(".png");
    };
    return {name(1), name(2), name(3)};
}

// The normal and highlighted slices of one corner of the grouped buttons (positions 1-4).
struct GroupedSlices {
    Slices normal;
    Slices highlighted;
};

// Entries are indexed by position minus 1. Where a highlighted list repeats the normal name
// instead of a _down one, that slice looks the same when pressed.
const std::array<GroupedSlices, 4>& groupedSlices() {
    static const std::array<GroupedSlices, 4> slices = {{
        {{"combination_on_1.png", "combination_on_2.png", "combination_on_3.png"},
         {"combination_on_1_down.png", "combination_on_2_down.png", "combination_on_3.png"}},
        {{"combination_on_3", "combination_on_2", "combination_on_4"},
         {"combination_on_3", "combination_on_2_down", "combination_on_4_down"}},
        {{"combination_down_1", "combination_down_2", "combination_down_3"},
         {"combination_down_1_down", "combination_down_2_down", "combination_down_3"}},
        {{"combination_down_3", "combination_down_2", "combination_down_4"},
         {"combination_down_3", "combination_down_2_down", "combination_down_4_down"}},
    }};
    return slices;
}

// A null Image marks an entry not yet loaded or composed; loaded() and useSharedBackground() test
// exactly that to decide whether to fill it.
struct SharedImages {
    Image imageRecharge;
    Image imageRechargeHeighted;
    Image imageOrderButton;
    Image imageOrderButtonDown;
    // By position - 1: imageUpLeft, imageUpRight, imageDownLeft, imageDownRight, and
    // their highlighted forms.
    std::array<Image, 4> grouped;
    std::array<Image, 4> groupedSelected;
    Image checkedImage;
    Image uncheckedImage;
    Image logo;
    Image staroff;
    Image starhalf;
    Image staron;
};

SharedImages& shared() {
    static SharedImages images;
    return images;
}

Image compose(CustomButton* button, const Slices& slices) {
    return ImageMaker::getCompositedHorizonImage(button, slices.left, slices.middle, slices.right);
}

// Composes the state's background for this button.
void composeBackground(CustomButton* button, const Slices& slices, State state) {
    button->setBackgroundImage(compose(button, slices), state);
}

// Uses the shared image, composing it for this button when it is still absent.
void useSharedBackground(CustomButton* button, Image& kept, const Slices& slices, State state) {
    // The cached image is composed with the first button that asks for it. Every later button then
    // reuses it unchanged until resetSharedImages runs.
    if (kept.isNull()) kept = compose(button, slices);
    button->setBackgroundImage(kept, state);
}

// Rounds half away from zero to whole pixels: 42.5 becomes 43 and 30.5 becomes 31.
int points(qreal value) {
    return static_cast<int>(std::lround(value));
}

CustomButton* makeButton(QObject* target, CustomizeControl::Action action, qreal width,
                         qreal height, CustomButton* button = nullptr) {
    // getCustomizedGroupedButton passes its own BadgeButton here, so it gets the same sizing and
    // click wiring.
    if (!button) button = new CustomButton;
    button->resize(points(width), points(height));
    // An empty action connects nothing. Without a target, the button itself is the connection's
    // context, so the link ends when the button is destroyed.
    if (action) {
        QObject::connect(button, &QAbstractButton::clicked, target ? target : button,
                         [action = std::move(action)] { action(); });
    }
    return button;
}

// Loads by name only while the cached entry is null, so a failed load is tried again on the next
// call.
const Image& loaded(Image& kept, const QString& name) {
    if (kept.isNull()) kept = Image::imageNamed(name);
    return kept;
}

CustomButton* makeCheckButton(QObject* target, CustomizeControl::Action action,
                              const Image& image) {
    CustomButton* button = makeButton(target, std::move(action), 0, 0);
    // A missing image leaves the button 0 by 0 with no background.
    if (!image.isNull()) {
        button->setBackgroundImage(image, State::Normal);
        button->resize(image.size().toSize());
    }
    return button;
}

}  // namespace

qreal CustomizeControl::getButtonWidth(const QString& title) {
    // Two-character titles get a fixed width of 50. Other titles get 20 per character: four
    // characters give 80, and an empty title gives 0.
    if (title.size() == 2) return 50.0;
    return 20.0 * title.size();
}

CustomButton* CustomizeControl::getCustomizedButton(QObject* target, Action action,
                                                    const QString& title) {
    CustomButton* button = makeButton(target, std::move(action), getButtonWidth(title), 30.5);
    button->setText(title);
    composeBackground(button, slicesOf(QStringLiteral("bnt_3")), State::Normal);
    composeBackground(button, slicesOf(QStringLiteral("bnt_3"), QStringLiteral("_down")),
                      State::Highlighted);
    return button;
}

CustomButton* CustomizeControl::getCustomizedRechargeButton(QObject* target, Action action,
                                                            const QString& title, qreal height,
                                                            qreal width) {
    CustomButton* button = makeButton(target, std::move(action), width, height);
    button->setText(title);
    // Width and height come from the caller, who passes height before width, the reverse of
    // makeButton's order.
    useSharedBackground(button, shared().imageRecharge, slicesOf(QStringLiteral("bnt_3")),
                        State::Normal);
    useSharedBackground(button, shared().imageRechargeHeighted,
                        slicesOf(QStringLiteral("bnt_3"), QStringLiteral("_down")),
                        State::Highlighted);
    return button;
}

CustomButton* CustomizeControl::getCustomizedGrayButton(QObject* target, Action action,
                                                        const QString& title) {
    CustomButton* button = makeButton(target, std::move(action), getButtonWidth(title), 30);
    button->setText(title);
    button->setTitleColor(Qt::black);
    composeBackground(button, slicesOf(QStringLiteral("bnt_4")), State::Normal);
    composeBackground(button, slicesOf(QStringLiteral("bnt_4"), QStringLiteral("_down")),
                      State::Highlighted);
    return button;
}

CustomButton* CustomizeControl::getLeftReturnButton(QObject* target, Action action,
                                                    const QString& title) {
    // A null title, as opposed to an empty one, is reported through processAsClientError and gives
    // no button.
    if (title.isNull()) {
        GeneralTool::processAsClientError();
        return nullptr;
    }
    // The extra 6 points make room for the two leading blanks: a two-character title gives a
    // button 56 wide.
    CustomButton* button = makeButton(target, std::move(action), getButtonWidth(title) + 6.0, 30);
    // The two blanks keep the title clear of the point drawn on the left cap.
    button->setText(QStringLiteral("  ") + title);
    composeBackground(button, slicesOf(QStringLiteral("bnt_2")), State::Normal);
    composeBackground(button, slicesOf(QStringLiteral("bnt_2"), QStringLiteral("_down")),
                      State::Highlighted);
    return button;
}

CustomButton* CustomizeControl::getCustomizedOrderButton(QObject* target, Action action,
                                                         const QString& title) {
    // The size is fixed at 40 by 36. The 14-point font with CharacterWrap lets a longer title
    // break across lines inside that box.
    CustomButton* button = makeButton(target, std::move(action), 40, 36);
    button->setText(title);
    button->setTitleFont(platform::TextFont::fontWithName(QStringLiteral("Helvetica"), 14));
    button->setLineBreakMode(platform::LineBreakMode::CharacterWrap);
    useSharedBackground(button, shared().imageOrderButton, slicesOf(QStringLiteral("btn_6")),
                        State::Normal);
    useSharedBackground(button, shared().imageOrderButtonDown,
                        slicesOf(QStringLiteral("btn_6"), QStringLiteral("_down")),
                        State::Highlighted);
    return button;
}

BadgeButton* CustomizeControl::getCustomizedGroupedButton(QObject* target, Action action,
                                                          const QString& title, int position) {
    // The button is made here, not in makeButton, so the result is a BadgeButton. makeButton then
    // resizes it to 151 by 43.
    auto* button = new BadgeButton;
    makeButton(target, std::move(action), 151, 42.5, button);
    button->setText(QStringLiteral(" ") + title);
    button->setTitleColor(Qt::black);
    button->setTitleAlignment(Qt::AlignLeft);
    // Positions outside 1 to 4 get no background at all.
    if (position >= 1 && position <= 4) {
        const size_t index = static_cast<size_t>(position - 1);
        const GroupedSlices& slices = groupedSlices()[index];
        useSharedBackground(button, shared().grouped[index], slices.normal, State::Normal);
        useSharedBackground(button, shared().groupedSelected[index], slices.highlighted,
                            State::Highlighted);
    }
    return button;
}

CustomButton* CustomizeControl::getCheckedButton(QObject* target, Action action) {
    return makeCheckButton(target, std::move(action),
                           loaded(shared().checkedImage, QStringLiteral("btn_check_on.png")));
}

CustomButton* CustomizeControl::getUncheckedButton(QObject* target, Action action) {
    return makeCheckButton(target, std::move(action),
                           loaded(shared().uncheckedImage, QStringLiteral("btn_check_off.png")));
}

CustomButton* CustomizeControl::getFloatBadgeButton(const QString& text) {
    // Widths by character count are 29 for one, 38 for two and 46 for three; the height is always
    // 29.
    static constexpr std::array<qreal, 3> kWidths = {29, 38, 46};
    // An empty text, or one over three characters, gives nullptr, which BadgeButton::showBadgeText
    // treats as no badge.
    if (text.isEmpty() || text.size() > 3) return nullptr;
    CustomButton* button =
        makeButton(nullptr, {}, kWidths[static_cast<size_t>(text.size() - 1)], 29);
    // The badge is disabled so it ignores presses. Its background is therefore set for the
    // Disabled state, which currentState reports while the button is disabled.
    button->setEnabled(false);
    button->setText(text);
    // The 4-point bottom inset lifts the centred number by 2 points.
    button->setTitleEdgeInsets(QMargins(0, 0, 0, 4));
    composeBackground(
        button,
        {QStringLiteral("number_1"), QStringLiteral("number_2"), QStringLiteral("number_3")},
        State::Disabled);
    return button;
}

CustomButton* CustomizeControl::getIconButton() {
    const Image& logo = loaded(shared().logo, QStringLiteral("logo.png"));
    if (logo.isNull()) return nullptr;
    CustomButton* button = makeButton(nullptr, {}, logo.size().width(), logo.size().height());
    button->setImage(logo);
    // Presses pass through the logo to whatever lies below it.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

Image CustomizeControl::getStarImage(int rating) {
    const Image& off = loaded(shared().staroff, QStringLiteral("btn_star_big_off.png"));
    const Image& half = loaded(shared().starhalf, QStringLiteral("btn_star_big_half.png"));
    const Image& on = loaded(shared().staron, QStringLiteral("btn_star_big_on.png"));
    const QSizeF star = off.size();
    platform::ImageContext context(QSizeF(5 * star.width(), star.height()), false, 0);
    // The rating counts half stars, from 0 to 10. Each star uses up 2: a remainder of 1 draws a
    // half star, and 0 or less draws an off star. A rating of 7 draws on, on, on, half, off.
    int count = std::clamp(rating, 0, 10);
    for (int i = 0; i < 5; ++i) {
        const QRectF rect(i * star.width(), 0, star.width(), star.height());
        const Image& drawn = count <= 0 ? off : count == 1 ? half : on;
        drawn.drawInRect(context.painter(), rect);
        count -= 2;
    }
    return context.image();
}

void CustomizeControl::resetSharedImages() {
    // Replaces every cached image with a null one, so later factory calls load and compose them
    // again.
    shared() = SharedImages();
}
