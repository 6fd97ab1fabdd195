#pragma once

#include <QPointer>
#include <QString>

#include <functional>

#include "platform/widgets/ViewController.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

// The transient notice: a rounded box with red text that grows from nothing to its full
// size over the current screen in one second, then fades out over three seconds and stays,
// fully transparent, until the next notice. It never takes a press: everything below it
// stays usable. The program reaches it through GeneralTool::showAlertViewWithTitle once
// installAsNoticePresenter() has been called.
//
// The box is this widget; the label fills it. Its layout: kBoxHeight high at y kBoxY in
// the screen it is shown over, the text in "Helvetica" 17, centred.
class AlertView : public platform::ViewController {
    Q_OBJECT
    // The box's transparency: 1 opaque, 0 invisible. The fade animates it.
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)
public:
    static constexpr qreal kLabelAlpha = 0.8;
    static constexpr qreal kCornerRadius = 8.0;
    static constexpr qreal kExtraWidth = 20.0;
    static constexpr qreal kMinimumWidth = 200.0;
    static constexpr int kGrowthMilliseconds = 1000;
    static constexpr int kFadeMilliseconds = 3000;
    static constexpr int kBoxY = 180;
    static constexpr int kBoxHeight = 44;
    // The animations, found by these object names.
    static constexpr char kGrowthAnimation[] = "AlertInfo_bigger";
    static constexpr char kFadeAnimation[] = "AlertInfo_disappear";

    explicit AlertView(QWidget* parent = nullptr);

    QLabel* label() const { return label_; }

    qreal alpha() const { return alpha_; }
    void setAlpha(qreal alpha);

    // Shows text over onUIView (moving the box there from wherever it was): the box is as
    // wide as the text measured on one line (platform::TextMeasure) + kExtraWidth, at least
    // kMinimumWidth, centred horizontally in onUIView, and grows from a point at its
    // centre. A notice still growing or fading starts again with the new text. A null
    // view does nothing.
    void showTitle(const QString& title, QWidget* onUIView);

    // Called when the growth ends: starts the fade.
    void AlertViewAnimationDone();
    // Called when the fade ends: the box stays where it is, transparent.
    void AlertViewAnimationDoneDone() {}

    // Styles the label: its transparency and rounded corners.
    void viewDidLoad() override;

    // The one notice the program shares, made on first use. It lives in the screen it was
    // last shown over; when that screen is deleted, the next call makes a new one.
    static AlertView* sharedAlertView();

    // Installs the presenter of GeneralTool::showAlertViewWithTitle: each notice logs
    // "[ViewManager singletonManager].topNavView.visibleViewController.view %@" with a
    // description of the view topView() gives, then shows the text there with the shared
    // notice. When topView is empty or gives no view, the text is logged instead.
    static void installAsNoticePresenter(std::function<QWidget*()> topView);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLabelStyle();

    QLabel* label_;
    QGraphicsOpacityEffect* labelOpacity_;
    QPropertyAnimation* growth_;
    QPropertyAnimation* fade_;
    QColor textColor_;
    qreal labelAlpha_ = 1.0;
    qreal cornerRadius_ = 0.0;
    qreal alpha_ = 1.0;
};
