#include "cli/UploadWait.h"

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "service/ConnectionHandler.h"

namespace cli {

namespace {

constexpr qint64 kLongestTimeout = 86400;

}  // namespace

QCommandLineOption timeoutOption() {
    return {QStringLiteral("timeout"),
            QStringLiteral("Wait at most SECONDS for the service's answers (default: %1).")
                .arg(kDefaultTimeout.count()),
            QStringLiteral("SECONDS")};
}

QCommandLineOption verboseOption() {
    return {QStringLiteral("verbose"),
            QStringLiteral("Write the diagnostic log (addresses, requests, answers) to "
                           "standard error.")};
}

std::optional<std::chrono::seconds> applyTimeout(const QCommandLineParser& parser) {
    std::chrono::seconds timeout = kDefaultTimeout;
    if (parser.isSet(timeoutOption())) {
        bool ok = false;
        const qint64 seconds = parser.value(timeoutOption()).toLongLong(&ok);
        if (!ok || seconds < 1 || seconds > kLongestTimeout) {
            QTextStream(stderr) << "vidi-cli: --timeout needs a whole number of seconds from 1 to "
                                << kLongestTimeout << ", not '" << parser.value(timeoutOption())
                                << "'\n";
            return std::nullopt;
        }
        timeout = std::chrono::seconds(seconds);
    }
    ConnectionHandler::setTransferTimeout(timeout);
    return timeout;
}

void applyVerbose(const QCommandLineParser& parser) {
    if (parser.isSet(verboseOption())) {
        platform::setLogSink({});
    } else {
        platform::setLogSink([](std::string_view) {});
    }
}

UploadWait::~UploadWait() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void UploadWait::add(ConnectionHandler* handler) {
    ++followed_;
    if (!handler) {
        ended(false);
        return;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ConnectionHandler::kFinishLoading, handler,
                       [this](const platform::Notification&) { ended(true); });
    center.addObserver(this, ConnectionHandler::kFailLoading, handler,
                       [this](const platform::Notification&) { ended(false); });
}

void UploadWait::wait(std::chrono::milliseconds deadline) {
    if (unfinished() == 0) return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(deadline);
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

void UploadWait::ended(bool answered) {
    ++(answered ? answered_ : failed_);
    if (loop_ && unfinished() == 0) loop_->quit();
}

}  // namespace cli
