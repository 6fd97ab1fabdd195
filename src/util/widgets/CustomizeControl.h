#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "platform/widgets/Image.h"

class BadgeButton;
class CustomButton;

// Makes the application's skinned buttons and its rating image, so that every screen gets
// the same fonts, sizes and backgrounds. A button background is three slices (left cap,
// stretched middle, right cap) composed for the button by ImageMaker; composing also sets
// the button's height to the left slice's natural height, so the heights below are the
// heights before composition. A slice set that cannot be composed leaves its state without
// a background.
//
// Buttons are new and without a parent: the caller owns them (adding one to a view hands
// it over). Their titles are in "Helvetica"; white unless said otherwise.
//
// target and action: action runs when the button is clicked (a press released inside it),
// for as long as target exists; a null target ties the action to the button alone. An
// empty action connects nothing.
//
// Some backgrounds are shared: composed for the first button of their kind and kept, with
// that button's size, for the life of the process; later buttons reuse them and keep the
// height they were made with.
class CustomizeControl {
public:
    CustomizeControl() = delete;

    using Action = std::function<void()>;

    // 20 per character of title, except exactly two characters: 50.
    static qreal getButtonWidth(const QString& title);

    // getButtonWidth(title) x 30.5, 17 points, slices "bnt_3_1..3.png" / "bnt_3_1..3_down.png".
    static CustomButton* getCustomizedButton(QObject* target, Action action, const QString& title);

    // width x height, 17 points; the bnt_3 backgrounds, shared by every recharge button.
    static CustomButton* getCustomizedRechargeButton(QObject* target, Action action,
                                                     const QString& title, qreal height,
                                                     qreal width);

    // getButtonWidth(title) x 30, black 17-point title, slices "bnt_4_1..3.png" (and _down).
    static CustomButton* getCustomizedGrayButton(QObject* target, Action action,
                                                 const QString& title);

    // The navigation bar's return button: (getButtonWidth(title) + 6) x 30, titled two
    // blanks then title, 17 points, slices "bnt_2_1..3.png" (and _down). A null title
    // calls GeneralTool::processAsClientError() and gives nullptr.
    static CustomButton* getLeftReturnButton(QObject* target, Action action, const QString& title);

    // 40 x 36, 14-point title broken into lines anywhere; the "btn_6_1..3" backgrounds
    // (and _down), shared by every order button.
    static CustomButton* getCustomizedOrderButton(QObject* target, Action action,
                                                  const QString& title);

    // One corner of a two-by-two group: 151 x 42.5, titled one blank then title, black,
    // left-aligned, 17 points. Position 1 upper left, 2 upper right, 3 lower left, 4 lower
    // right, each with its "combination_*" backgrounds, shared per position; any other
    // position: no background.
    static BadgeButton* getCustomizedGroupedButton(QObject* target, Action action,
                                                   const QString& title, int position);

    // A check box button the size of "btn_check_on.png" / "btn_check_off.png" with it as
    // its normal background; zero-sized and without background when the image is missing.
    static CustomButton* getCheckedButton(QObject* target, Action action);
    static CustomButton* getUncheckedButton(QObject* target, Action action);

    // A disabled button showing text, for texts of 1, 2 or 3 characters: 29, 38 or 46 wide,
    // 29 high, 17 points, 4 points free below the title, its disabled background composed
    // from "number_1..3". nullptr for any other length.
    static CustomButton* getFloatBadgeButton(const QString& text);

    // A button the size of "logo.png" showing it (as its image, not its background) that
    // lets every press through to what lies below. nullptr when the logo is missing.
    static CustomButton* getIconButton();

    // Five stars side by side for a rating in half stars, clamped to 0...10: full stars
    // for each 2, a half star for a remaining 1, empty stars after. Drawn at the device's
    // scale from "btn_star_big_off.png", "btn_star_big_half.png" and "btn_star_big_on.png"
    // (5 times the empty star's width, its height); null when the empty star is missing.
    static platform::Image getStarImage(int rating);

    // Forgets the shared backgrounds and images. For tests only: the program never calls it.
    static void resetSharedImages();
};
