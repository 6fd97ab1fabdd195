#include "util/widgets/AlertView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>

#include <algorithm>
#include <utility>

#include "platform/base/Log.h"
#include "platform/widgets/TextMeasure.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"

namespace {

platform::TextFont noticeFont() {
    return platform::TextFont::fontWithName(QStringLiteral("Helvetica"), 17);
}

// "<Class: 0x...; frame = (x y; w h)>", or "(null)".
QString describe(const QWidget* view) {
    if (!view) return QStringLiteral("(null)");
    const QRect frame = view->geometry();
    return QStringLiteral("<%1: 0x%2; frame = (%3 %4; %5 %6)>")
        .arg(QString::fromLatin1(view->metaObject()->className()))
        .arg(reinterpret_cast<quintptr>(view), 0, 16)
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

}  // namespace

AlertView::AlertView(QWidget* parent)
    : platform::ViewController(parent),
      label_(new QLabel(this)),
      labelOpacity_(new QGraphicsOpacityEffect(label_)),
      growth_(new QPropertyAnimation(this, "geometry", this)),
      fade_(new QPropertyAnimation(this, "alpha", this)),
      textColor_(Qt::black) {
    // The notice only informs: presses go to whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(noticeFont().toQFont());
    label_->setGraphicsEffect(labelOpacity_);
    // The box's alpha and the label's multiply, as for nested views; the box itself draws
    // nothing, so the label's opacity shows both.
    labelOpacity_->setOpacity(1.0);
    resize(static_cast<int>(kMinimumWidth), kBoxHeight);
    move(0, kBoxY);
    applyLabelStyle();

    growth_->setObjectName(QString::fromLatin1(kGrowthAnimation));
    growth_->setDuration(kGrowthMilliseconds);
    connect(growth_, &QAbstractAnimation::finished, this, &AlertView::AlertViewAnimationDone);
    fade_->setObjectName(QString::fromLatin1(kFadeAnimation));
    fade_->setDuration(kFadeMilliseconds);
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    connect(fade_, &QAbstractAnimation::finished, this, &AlertView::AlertViewAnimationDoneDone);
}

void AlertView::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    labelAlpha_ = kLabelAlpha;
    cornerRadius_ = kCornerRadius;
    setAlpha(alpha_);
    applyLabelStyle();
}

void AlertView::setAlpha(qreal alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    labelOpacity_->setOpacity(labelAlpha_ * alpha_);
}

void AlertView::showTitle(const QString& title, QWidget* onUIView) {
    if (!onUIView) return;
    loadViewIfNeeded();
    growth_->stop();
    fade_->stop();

    if (parentWidget() != onUIView) setParent(onUIView);
    textColor_ = Qt::red;
    applyLabelStyle();
    label_->setText(title);

    const qreal measured =
        platform::TextMeasure::shared()
            .sizeWithFont(title, noticeFont(), QSizeF(0, 0), platform::LineBreakMode::WordWrap)
            .width();
    const int width = static_cast<int>(std::max(kMinimumWidth, measured + kExtraWidth));

    // The box grows from a point at its centre: arranged while it has no width, its x is
    // the centre of the view it is shown over.
    setGeometry(x(), kBoxY + kBoxHeight / 2, 0, 0);
    GeneralTool::arrangeButtonInFrame(QRectF(QPointF(0, 0), QSizeF(onUIView->size())), {this});
    const QRect start = geometry();
    const QRect end(start.x() - width / 2, kBoxY, width, kBoxHeight);

    setAlpha(1.0);
    show();
    raise();
    growth_->setStartValue(start);
    growth_->setEndValue(end);
    growth_->start();
}

void AlertView::AlertViewAnimationDone() {
    fade_->start();
}

AlertView* AlertView::sharedAlertView() {
    static QPointer<AlertView> notice;
    if (!notice) notice = new AlertView;
    return notice;
}

void AlertView::installAsNoticePresenter(std::function<QWidget*()> topView) {
    GeneralTool::setNoticePresenter([topView = std::move(topView)](const QString& title) {
        QWidget* view = topView ? topView() : nullptr;
        platform::log(QStringLiteral(
                          "[ViewManager singletonManager].topNavView.visibleViewController.view %1")
                          .arg(describe(view))
                          .toStdString());
        if (!view) {
            platform::log(title.toStdString());
            return;
        }
        sharedAlertView()->showTitle(title, view);
    });
}

void AlertView::resizeEvent(QResizeEvent* event) {
    platform::ViewController::resizeEvent(event);
    label_->setGeometry(rect());
}

void AlertView::applyLabelStyle() {
    // A rounded, light box with a thin warm edge that sets it off the light screens; the
    // style sheet clips the background to the corners.
    label_->setStyleSheet(QStringLiteral("QLabel { background-color: white; color: %1; "
                                         "border: 1px solid #d9cbbb; border-radius: %2px; }")
                              .arg(textColor_.name())
                              .arg(cornerRadius_));
}
