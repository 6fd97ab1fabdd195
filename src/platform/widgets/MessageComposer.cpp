/*
 * Chooses the process-wide sending backend and runs the composer screen that sends through it.
 * backend() prefers a backend installed with setBackend(); otherwise it builds a CommandBackend
 * for the program the setting names, or reuses the one it has, and canSendText() and send() both
 * ask it. The screen reads recipients from the line edit and hands them, with the body, to the
 * backend. It keeps both buttons disabled while sending_ is set and reports every outcome to the
 * delegate through finish(). CommandBackend runs the program in a QProcess that owns its time-out
 * timer and deletes itself after its single report.
 */
#include "platform/widgets/MessageComposer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/base/Log.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/Settings.h"

namespace platform {

namespace {

// A function-local static, so the installed backend is made on first use and lives for the
// process; setBackend() replaces or clears it.
std::unique_ptr<MessageComposer::Backend>& installedBackend() {
    static std::unique_ptr<MessageComposer::Backend> backend;
    return backend;
}

// Made again only when the configured program changes.
std::unique_ptr<MessageComposer::CommandBackend>& commandBackend() {
    // Kept apart from the installed backend, so setBackend(nullptr) falls back to the setting and
    // finds this one still there.
    static std::unique_ptr<MessageComposer::CommandBackend> backend;
    return backend;
}

}  // namespace

// --- CommandBackend -------------------------------------------------------------------

MessageComposer::CommandBackend::CommandBackend(QString program, std::chrono::milliseconds timeout)
    : program_(std::move(program)), timeout_(timeout) {}

// Each call starts its own process, so two sends can run at once; done is moved into the report
// closure and called at most once.
void MessageComposer::CommandBackend::send(const QStringList& recipients, const QString& body,
                                           std::function<void(bool sent)> done) {
    // The process deletes itself when it ends; it does not depend on this backend, which
    // may be replaced while a message is on its way.
    auto* process = new QProcess;
    // Standard error passes through to this process; standard output goes to the null device, so
    // nothing has to read it.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Parented to the process, so the timer is deleted along with the process.
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);

    // Whichever comes first (an exit, a failure to start) reports; the rest is ignored.
    auto report = [process, done = std::move(done), reported = false](bool sent) mutable {
        if (reported) return;
        reported = true;
        process->deleteLater();
        done(sent);
    };
    // Shared so that the finished and errorOccurred handlers call one closure and see one reported
    // flag; with a copy in each, a message could be reported twice.
    auto shared = std::make_shared<decltype(report)>(std::move(report));
    // Copied for the log lines, so the handlers never reach back into this backend.
    const QString program = program_;

    QObject::connect(timer, &QTimer::timeout, process, [process, program] {
        log("SMS command timed out, stopping it: " + program.toStdString());
        // kill() ends the process abnormally, so finished() then arrives with CrashExit and the
        // report is false.
        process->kill();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [shared, program](int exitCode, QProcess::ExitStatus status) {
                         // Example: a NormalExit with code 3 logs "exit status 3" and reports
                         // false, and only a NormalExit with code 0 reports true.
                         const bool sent = status == QProcess::NormalExit && exitCode == 0;
                         if (!sent) {
                             log("SMS command failed (" +
                                 std::string(status == QProcess::NormalExit ? "exit status "
                                                                            : "crashed, code ") +
                                 std::to_string(exitCode) + "): " + program.toStdString());
                         }
                         (*shared)(sent);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [shared, process, program](QProcess::ProcessError error) {
                         // Only a failed start ends without finished().
                         if (error != QProcess::FailedToStart) return;
                         log("SMS command could not be started: " + program.toStdString() + ": " +
                             process->errorString().toStdString());
                         (*shared)(false);
                     });

    // Closing the channel after the body lets the program see where the body ends.
    QObject::connect(process, &QProcess::started, process, [process, bytes = body.toUtf8()] {
        process->write(bytes);
        process->closeWriteChannel();
    });

    // Started before the process, so the time-out also covers the start-up.
    timer->start(timeout_);
    // ReadWrite opens standard input, which the started handler needs for writing the body.
    process->start(program_, recipients, QIODevice::ReadWrite);
}

// --- Backend choice -----------------------------------------------------------------

MessageComposer::Backend* MessageComposer::backend() {
    // An installed backend wins even when the setting names a program.
    if (installedBackend()) return installedBackend().get();
    const QString program = Settings::value(QString::fromLatin1(kSmsCommandSetting));
    // An unset or empty setting means no backend, so canSendText() is false.
    if (program.isEmpty()) return nullptr;
    std::unique_ptr<CommandBackend>& command = commandBackend();
    // Reused while the program stays the same. A changed setting replaces it, and a message
    // already on its way is unaffected because its process keeps no pointer to the backend.
    if (!command || command->program() != program) {
        command = std::make_unique<CommandBackend>(program);
    }
    return command.get();
}

void MessageComposer::setBackend(std::unique_ptr<Backend> backend) {
    // Destroys any previously installed backend; nullptr makes backend() read the setting again.
    installedBackend() = std::move(backend);
}

bool MessageComposer::canSendText() {
    // Goes through backend(), so this call may create the command backend as a side effect.
    return backend() != nullptr;
}

// --- The screen ---------------------------------------------------------------------

MessageComposer::MessageComposer(QWidget* parent)
    : NavigationController(new ViewController, parent),
      recipientsField_(new QLineEdit),
      bodyView_(new QPlainTextEdit),
      sendButton_(new QPushButton(QStringLiteral("发送"))),
      cancelButton_(new QPushButton(QStringLiteral("取消"))) {
    // The root view controller given to NavigationController; its items go on the bar and its
    // layout holds the fields.
    ViewController* page = topViewController();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(new QLabel(QStringLiteral("收件人：")));
    recipientsField_->setPlaceholderText(QStringLiteral("手机号码，多个用逗号隔开"));
    layout->addWidget(recipientsField_);
    // Stretch 1 lets the body take the height the label and the field leave over.
    layout->addWidget(bodyView_, 1);

    page->navigationItem()->setLeftItem(cancelButton_);
    page->navigationItem()->setRightItem(sendButton_);
    connect(cancelButton_, &QPushButton::clicked, this, &MessageComposer::cancel);
    connect(sendButton_, &QPushButton::clicked, this, &MessageComposer::send);
    // Only the recipients decide whether sending is possible; body edits do not.
    connect(recipientsField_, &QLineEdit::textChanged, this, &MessageComposer::updateButtons);
    // Run once so the send button starts disabled while the recipients field is empty.
    updateButtons();
}

QString MessageComposer::body() const {
    return bodyView_->toPlainText();
}

void MessageComposer::setBody(const QString& body) {
    bodyView_->setPlainText(body);
}

QStringList MessageComposer::recipients() const {
    // Compiled once. Example: "138, 139；\n 140" splits into "138", " 139", "" and " 140", which
    // gives three recipients after trimming.
    static const QRegularExpression separators(QStringLiteral("[,;\uFF0C\uFF1B\\r\\n]"));
    QStringList result;
    for (const QString& entry : recipientsField_->text().split(separators)) {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty()) result.append(trimmed);
    }
    return result;
}

void MessageComposer::setRecipients(const QStringList& recipients) {
    // Joined with ", " so that recipients() reads back the same list, provided no entry holds a
    // separator.
    recipientsField_->setText(recipients.join(QStringLiteral(", ")));
}

void MessageComposer::send() {
    // A second press while a message is on its way is ignored, so each send gives one result.
    if (sending_) return;
    const QStringList to = recipients();
    // With no recipients nothing is reported at all.
    if (to.isEmpty()) return;
    Backend* sender = backend();
    if (!sender) {
        // With no backend the delegate hears Failed at once, and sending_ never becomes true.
        finish(Result::Failed);
        return;
    }
    sending_ = true;
    updateButtons();
    // The composer may be closed and deleted before the backend answers.
    const QPointer<MessageComposer> self(this);
    // The body is read now, so edits made after this point are not sent.
    sender->send(to, body(), [self](bool sent) {
        if (!self) return;
        self->sending_ = false;
        self->updateButtons();
        // sending_ is cleared and the buttons are updated before the delegate runs, so the
        // delegate may close or reuse the composer.
        self->finish(sent ? Result::Sent : Result::Failed);
    });
}

void MessageComposer::cancel() {
    // The backend's answer will report, so a cancel during sending would give a second result.
    if (sending_) return;
    finish(Result::Cancelled);
}

void MessageComposer::finish(Result result) {
    // Without a delegate the result is dropped.
    if (delegate_) delegate_->messageComposeViewController(*this, result);
}

void MessageComposer::updateButtons() {
    sendButton_->setEnabled(!sending_ && !recipients().isEmpty());
    cancelButton_->setEnabled(!sending_);
}

}  // namespace platform
