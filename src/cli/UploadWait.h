#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <chrono>
#include <optional>

class ConnectionHandler;
class TuanData;
class QEventLoop;

// What the vidi-cli commands that talk to the backup service share: their options, and
// waiting for the transfers that TuanDelegate started.
namespace cli {

constexpr std::chrono::seconds kDefaultTimeout{30};

QCommandLineOption timeoutOption();  // --timeout SECONDS
QCommandLineOption verboseOption();  // --verbose

// The --timeout value (default kDefaultTimeout); null, with a message on stderr, for a value
// that is not a whole number of seconds from 1 to 86400. It also becomes the time-out of each
// transfer started afterwards (ConnectionHandler::setTransferTimeout).
std::optional<std::chrono::seconds> applyTimeout(const QCommandLineParser& parser);

// Without --verbose, the diagnostic log (requests, answers) is dropped from here on; with it,
// it goes to standard error. Call it once the store is open, so that a store that cannot be
// opened is still reported.
void applyVerbose(const QCommandLineParser& parser);

// A deal as one line of vidi-cli names it: the start of its message (40 characters, on one
// line) in quotes, and the message's length: "您购买的…" (1200 characters).
QString dealName(const TuanData& deal);

// The line that names a deal the service refused, for standard error.
QString refusedDealLine(const QString& command, const TuanData& deal);

// What follows "the service at ADDRESS" when no answer came: " could not be reached", or, when
// the service's TLS certificate was refused, what to do about it.
QString unreachableText(bool certificateRefused);

// Follows the end of transfers and runs the event loop until all of them have ended or a
// deadline has passed. Observers that TuanDelegate registered before run first, so the
// answers are applied to the store by the time a transfer counts as ended here.
class UploadWait {
public:
    UploadWait() = default;
    ~UploadWait();
    UploadWait(const UploadWait&) = delete;
    UploadWait& operator=(const UploadWait&) = delete;

    // Follows the transfer of handler; nullptr (a transfer that could not start) counts as
    // failed at once.
    void add(ConnectionHandler* handler);

    // Returns once every transfer followed has ended, or when the deadline has passed.
    void wait(std::chrono::milliseconds deadline);

    int answered() const { return answered_; }  // ended with an answer, whatever it said
    int failed() const { return failed_; }      // ended without an answer, or never started
    // Of the failed: ended because the service's TLS certificate was refused.
    int certificateRefused() const { return certificateRefused_; }
    int unfinished() const { return followed_ - answered_ - failed_; }

private:
    void ended(bool answered, bool certificateRefused = false);

    int followed_ = 0;
    int answered_ = 0;
    int failed_ = 0;
    int certificateRefused_ = 0;
    QEventLoop* loop_ = nullptr;
};

}  // namespace cli
