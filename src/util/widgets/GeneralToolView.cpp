#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <cmath>

#include "platform/widgets/Image.h"
#include "platform/widgets/ImageContext.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"

namespace {

// Paints an image stretched over the widget it watches, just before the widget's own
// paint code runs (the paint event reaches filters first), so the widget draws on top.
class BackgroundPainter : public QObject {
public:
    BackgroundPainter(QWidget* canvas, QObject* owner) : QObject(owner), canvas_(canvas) {
        setObjectName(QString::fromLatin1(kName));
        canvas->installEventFilter(this);
    }
    ~BackgroundPainter() override {
        if (canvas_) canvas_->removeEventFilter(this);
    }

    static constexpr char kName[] = "vidi_background";

    void setImage(const platform::Image& image) {
        image_ = image;
        if (canvas_) canvas_->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == canvas_ && !image_.isNull()) {
            QPainter painter(canvas_);
            image_.drawInRect(painter, QRectF(canvas_->rect()));
        }
        return false;
    }

private:
    QPointer<QWidget> canvas_;
    platform::Image image_;
};

}  // namespace

void GeneralTool::arrangeButtonInFrame(const QRectF& frame, const QList<QWidget*>& buttons) {
    QList<QWidget*> present;
    for (QWidget* button : buttons) {
        if (button) present.append(button);
    }
    if (present.isEmpty()) return;
    qint64 freeSpace = static_cast<qint64>(std::trunc(frame.width()));
    for (const QWidget* button : present) freeSpace -= button->width();
    // Integer division truncates toward zero, also for a negative free space.
    const qint64 gap = freeSpace / (present.size() + 1);
    qreal x = frame.x() + gap;
    for (QWidget* button : present) {
        button->move(static_cast<int>(std::lround(x)), button->y());
        x = button->x() + button->width() + gap;
    }
}

platform::Image GeneralTool::resizeImage(const platform::Image& image, const QSizeF& size) {
    platform::ImageContext context(size, false, 0);
    image.drawInRect(context.painter(), QRectF(QPointF(0, 0), size));
    return context.image();
}

void GeneralTool::drawBackground(QWidget* view, const platform::Image& image) {
    if (!view) return;
    // A scroll area shows its content through its viewport, which paints over the area.
    QWidget* canvas = view;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) canvas = area->viewport();

    auto* painter = dynamic_cast<BackgroundPainter*>(view->findChild<QObject*>(
        QString::fromLatin1(BackgroundPainter::kName), Qt::FindDirectChildrenOnly));
    if (image.isNull()) {
        delete painter;
        canvas->update();
        return;
    }
    if (!painter) painter = new BackgroundPainter(canvas, view);
    painter->setImage(image);
}

void GeneralTool::removeAllSubviews(QWidget* view) {
    if (!view) return;
    // A scroll area's own children are its viewport and scroll bars; its content lives
    // in the viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) view = area->viewport();
    const QList<QWidget*> children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}
