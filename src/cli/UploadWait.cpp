/*
 * Holds the helpers that vidi-cli commands talking to the backup service share: the --timeout and
 * --verbose options, one-line deal names for standard error, and UploadWait. UploadWait counts
 * transfers as they end by observing each handler's finish and fail notifications in the default
 * NotificationCenter. It runs a nested event loop under a single-shot timer until its counts show
 * nothing unfinished or the deadline passes. add must be called for each transfer before wait for
 * that transfer to be followed.
 */
#include "cli/UploadWait.h"

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include "platform/NotificationCenter.h"
#include "platform/base/Log.h"
#include "service/ConnectionHandler.h"
#include "store/TuanData.h"

namespace cli {

namespace {

// One day in seconds, the upper bound for --timeout.
constexpr qint64 kLongestTimeout = 86400;

// How many characters of a message name a deal in a line.
constexpr qsizetype kNameLength = 40;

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

// Examples: "45" gives 45 s, while "0", "abc" or "90000" give null. The chosen value, including
// the default when the option is absent, is handed to ConnectionHandler.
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

// A deal without content gives an empty name. simplified() runs after the cut, so line breaks
// become spaces and the quoted start may be shorter than kNameLength. The ellipsis and the count
// use the QString length in UTF-16 units.
QString dealName(const TuanData& deal) {
    const QString text = deal.tuanContent().value_or(QString());
    QString start = text.left(kNameLength).simplified();
    if (text.size() > kNameLength) start += QStringLiteral("…");
    return QStringLiteral("\"%1\" (%2 characters)").arg(start).arg(text.size());
}

QString refusedDealLine(const QString& command, const TuanData& deal) {
    return QStringLiteral(
               "vidi-cli %1: the service refused the deal %2; it stays "
               "unsynchronised and is not sent again until it changes\n")
        .arg(command, dealName(deal));
}

void applyVerbose(const QCommandLineParser& parser) {
    if (parser.isSet(verboseOption())) {
        // An empty sink leaves the default destination in place, while the lambda discards every
        // line.
        platform::setLogSink({});
    } else {
        platform::setLogSink([](std::string_view) {});
    }
}

QString unreachableText(bool certificateRefused) {
    if (!certificateRefused) return QStringLiteral(" could not be reached");
    return QStringLiteral(
        " was not trusted: its TLS certificate was refused (expired, for another "
        "name, or from a CA this machine does not know; VIDI_CA_FILE names an "
        "extra CA)");
}

UploadWait::~UploadWait() {
    // Removes every observer registered with this object as owner, so no callback capturing this
    // can run after destruction.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void UploadWait::add(ConnectionHandler* handler) {
    // Counted before the null check so that unfinished() stays followed minus ended even for a
    // transfer that never started.
    ++followed_;
    if (!handler) {
        ended(false);
        return;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ConnectionHandler::kFinishLoading, handler,
                       [this](const platform::Notification&) { ended(true); });
    center.addObserver(this, ConnectionHandler::kFailLoading, handler,
                       [this](const platform::Notification& n) {
                           ended(false, ConnectionHandler::certificateRefused(n));
                       });
}

void UploadWait::wait(std::chrono::milliseconds deadline) {
    // Returns at once when every followed transfer has already ended, including null ones, instead
    // of waiting out the deadline.
    if (unfinished() == 0) return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(deadline);
    // Set only while the loop runs, so ended() calls outside wait() never touch a loop that does
    // not exist. Transfers still open at the deadline stay counted as unfinished.
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

void UploadWait::ended(bool answered, bool certificateRefused) {
    ++(answered ? answered_ : failed_);
    // A refused certificate is counted in addition to the failure, so certificateRefused never
    // exceeds failed.
    if (certificateRefused) ++certificateRefused_;
    if (loop_ && unfinished() == 0) loop_->quit();
}

}  // namespace cli
