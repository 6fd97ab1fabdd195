#include "app/screens/ScreenshotStage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "app/CNavigationController.h"
#include "app/CTabNavigationController.h"
#include "app/screens/SampleListScreen.h"
#include "platform/Window.h"

namespace {

// What a deal list might hold: one row per reminder state.
QStringList sampleRows() {
    return {
        QStringLiteral("还有3天过期 · 美团网\n俏江南双人午市套餐"),
        QStringLiteral("今天过期 · 拉手网\n星巴克中杯饮品两杯"),
        QStringLiteral("还有12天过期 · 糯米网\n万达影城2D电影票一张"),
        QStringLiteral("已取消提醒 · 大众点评\n必胜客100元代金券"),
        QStringLiteral("已过期 · 窝窝团\n真功夫单人套餐"),
        QStringLiteral("已使用 · 美团网\n海底捞4人套餐"),
        QStringLiteral("还有30天过期 · 京东团购\n洗车一次"),
    };
}

}  // namespace

ScreenshotStage::ScreenshotStage()
    : window_(std::make_unique<platform::Window>()),
      navigation_(nullptr),
      firstScreen_(new SampleListScreen(sampleRows())) {
    navigation_ = new CTabNavigationController(firstScreen_, window_.get());
    CNavigationController::setNavTitle(firstScreen_, QStringLiteral("vidi"));
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigation_);
    window_->show();
    settle(std::chrono::milliseconds(50));
}

ScreenshotStage::~ScreenshotStage() {
    window_.reset();
    // Deferred deletions of this stage's widgets happen now, not during the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ScreenshotStage::settle(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage ScreenshotStage::grab() const {
    return window_->grab().toImage();
}
