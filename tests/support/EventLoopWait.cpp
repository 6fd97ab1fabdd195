#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

namespace {

// Waits for events for a short slice, then runs pending deleteLater() calls, which a nested
// loop does not always reach.
void runSlice() {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const QDeadlineTimer timer(deadline);
    while (!condition()) {
        if (timer.hasExpired()) return condition();
        runSlice();
    }
    return true;
}

void spinEventLoop(std::chrono::milliseconds duration) {
    const QDeadlineTimer timer(duration);
    while (!timer.hasExpired()) runSlice();
}

}  // namespace testsupport
