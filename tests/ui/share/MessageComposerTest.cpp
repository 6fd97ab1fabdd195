/*
 * Tests MessageComposer, its process-wide backend and its command backend. The backend is either
 * one installed in code or a CommandBackend named by kSmsCommandSetting, taken from the
 * environment or from Settings, with Settings ahead of the environment and an installed backend
 * ahead of both. The composer reads a recipients field into a list, enables Send only when that
 * list is not empty, and reports each outcome once to its delegate as Cancelled, Sent or Failed;
 * while a send is pending both buttons are disabled. CommandBackendTest runs a small shell script
 * and checks that recipients arrive as arguments, the body arrives on standard input, and any exit
 * but status zero, including a time-out, counts as a failure and is logged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "RecordingBackend.h"
#include "platform/widgets/MessageComposer.h"
#include "platform/Settings.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"

namespace {

using platform::MessageComposer;
using Result = MessageComposer::Result;

// Keeps every reported result in order, so a test can require exactly one report.
struct ResultRecorder : MessageComposer::Delegate {
    QList<Result> results;
    void messageComposeViewController(MessageComposer& /*controller*/, Result result) override {
        results.append(result);
    }
};

// The backend and the setting are process-wide and outlive a test, so all three sources are
// cleared before and after each test.
void clearBackends() {
    MessageComposer::setBackend(nullptr);
    qunsetenv(MessageComposer::kSmsCommandSetting);
    platform::Settings::set(MessageComposer::kSmsCommandSetting, QString());
}

class MessageComposerTest : public testing::Test {
protected:
    void SetUp() override {
        clearBackends();
        composer.setMessageComposeDelegate(&recorder);
        composer.resize(320, 480);
        composer.show();
    }
    void TearDown() override { clearBackends(); }

    // The recording backend writes what it is given into record and answers with the given
    // outcome.
    void useBackend(RecordingBackend::Outcome outcome) {
        MessageComposer::setBackend(std::make_unique<RecordingBackend>(record, outcome));
    }

    // Declared ahead of the composer and so destroyed after it: the composer reports to recorder
    // as its delegate, and the backend writes into record.
    RecordingBackend::Record record;
    ResultRecorder recorder;
    MessageComposer composer;
};

TEST_F(MessageComposerTest, NoBackendByDefault) {
    // With all sources cleared there is no backend, so texting is reported as unavailable.
    EXPECT_FALSE(MessageComposer::canSendText());
    EXPECT_EQ(MessageComposer::backend(), nullptr);
    useBackend(RecordingBackend::Outcome::Sent);
    EXPECT_TRUE(MessageComposer::canSendText());
}

TEST_F(MessageComposerTest, TheSettingNamesACommandBackend) {
    // The environment variable names the program while the setting is empty; the setting, once
    // set, replaces it even though the variable stays set.
    qputenv(MessageComposer::kSmsCommandSetting, "/from/env");
    auto* command = dynamic_cast<MessageComposer::CommandBackend*>(MessageComposer::backend());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->program(), "/from/env");
    platform::Settings::set(MessageComposer::kSmsCommandSetting, "/from/flag");
    command = dynamic_cast<MessageComposer::CommandBackend*>(MessageComposer::backend());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->program(), "/from/flag");
    // An installed backend wins over the setting.
    useBackend(RecordingBackend::Outcome::Sent);
    EXPECT_EQ(dynamic_cast<MessageComposer::CommandBackend*>(MessageComposer::backend()), nullptr);
}

TEST_F(MessageComposerTest, ShowsTheBodyForEditingAndReadsTheRecipientsAsAList) {
    composer.setBody(QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(composer.bodyView()->toPlainText(), QStringLiteral("第一行\n第二行"));
    // Empty body, no recipients: Send is disabled.
    composer.setBody(QString());
    EXPECT_EQ(composer.body(), QString());
    EXPECT_TRUE(composer.recipients().isEmpty());
    EXPECT_FALSE(composer.sendButton()->isEnabled());

    struct Case {
        QString field;
        QStringList recipients;
    };
    // Recipients are split at commas, semicolons, their full-width forms and line breaks, then
    // trimmed; empty pieces are dropped, while blanks inside a number are kept.
    const Case cases[] = {
        {" 13800000000 ", {"13800000000"}},
        {"13800000000,13900000000", {"13800000000", "13900000000"}},
        {"138 0000 0000；10086，\n+8613900000000;", {"138 0000 0000", "10086", "+8613900000000"}},
        {" , ;", {}},
    };
    for (const Case& c : cases) {
        composer.recipientsField()->setText(c.field);
        EXPECT_EQ(composer.recipients(), c.recipients) << c.field.toStdString();
        EXPECT_EQ(composer.sendButton()->isEnabled(), !c.recipients.isEmpty())
            << c.field.toStdString();
    }
}

TEST_F(MessageComposerTest, ReportsCancelledSentOrFailed) {
    struct Case {
        const char* name;
        std::optional<RecordingBackend::Outcome> backend;  // none: no backend at all
        bool cancel;
        Result expected;
    };
    const Case cases[] = {
        {"cancel", RecordingBackend::Outcome::Sent, true, Result::Cancelled},
        {"sent", RecordingBackend::Outcome::Sent, false, Result::Sent},
        {"failed", RecordingBackend::Outcome::Failed, false, Result::Failed},
        {"no backend", std::nullopt, false, Result::Failed},
    };
    for (const Case& c : cases) {
        // Each case starts again from a state with no backend and no records.
        clearBackends();
        record.messages.clear();
        recorder.results.clear();
        if (c.backend) useBackend(*c.backend);
        composer.setRecipients({"10086", "13800000000"});
        composer.setBody(QStringLiteral("正文"));
        QTest::mouseClick(c.cancel ? composer.cancelButton() : composer.sendButton(),
                          Qt::LeftButton);
        EXPECT_EQ(recorder.results, QList<Result>{c.expected}) << c.name;
        // The backend is reached only by a send with a backend present; a cancel or a missing
        // backend leaves record empty.
        const bool reachedBackend = c.backend && !c.cancel;
        ASSERT_EQ(record.messages.size(), reachedBackend ? 1 : 0) << c.name;
        if (reachedBackend) {
            EXPECT_EQ(record.messages[0].recipients, QStringList({"10086", "13800000000"}));
            EXPECT_EQ(record.messages[0].body, QStringLiteral("正文"));
        }
    }
}

TEST_F(MessageComposerTest, ButtonsWaitForTheBackend) {
    // Later holds back the answer until record.pending is called.
    useBackend(RecordingBackend::Outcome::Later);
    composer.setRecipients({"10086"});
    composer.send();
    EXPECT_TRUE(composer.isSending());
    EXPECT_FALSE(composer.sendButton()->isEnabled());
    EXPECT_FALSE(composer.cancelButton()->isEnabled());
    // A second send and a cancel while the first send is pending are ignored: no report and still
    // only one message.
    composer.send();
    composer.cancel();
    EXPECT_TRUE(recorder.results.isEmpty());
    EXPECT_EQ(record.messages.size(), 1);

    // pending(true) answers the pending send with success, which reports Sent and enables the
    // buttons again.
    record.pending(true);
    EXPECT_EQ(recorder.results, QList<Result>{Result::Sent});
    EXPECT_FALSE(composer.isSending());
    EXPECT_TRUE(composer.cancelButton()->isEnabled());
}

TEST_F(MessageComposerTest, AnAnswerAfterTheComposerIsGoneIsDropped) {
    useBackend(RecordingBackend::Outcome::Later);
    QPointer<MessageComposer> gone = new MessageComposer;
    gone->setMessageComposeDelegate(&recorder);
    gone->setRecipients({"10086"});
    gone->send();
    // The composer is destroyed while its send is still pending.
    delete gone;
    // The late answer finds no composer and reports nothing to the delegate.
    record.pending(false);
    EXPECT_TRUE(recorder.results.isEmpty());
}

// The command backend, against a small shell script that writes down what it got.
class CommandBackendTest : public testing::Test {
protected:
    // A script that keeps its arguments (one a line) and its standard input, then runs tail.
    QString script(const QString& tail) {
        // Each call writes the same sms.sh, which stores its arguments one a line in args, its
        // standard input in body, then runs the given tail.
        const QString path = dir.filePath("sms.sh");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "printf '%s\\n' \"$@\" > '%1/args'\n"
                                  "cat > '%1/body'\n"
                                  "%2\n")
                       .arg(dir.path(), tail)
                       .toUtf8());
        file.close();
        // Only the owner may read, write and run the script.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QByteArray written(const char* name) const {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        // A missing file reads as "<missing>", so a comparison fails with a readable value.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Sends and waits for the answer.
    std::optional<bool> sendWith(MessageComposer::CommandBackend& backend,
                                 const QStringList& recipients, const QString& body) {
        std::optional<bool> sent;
        // The callback may come later from the event loop; waitUntil spins it, and a send that
        // never answers returns an empty optional, which equals neither true nor false.
        backend.send(recipients, body, [&sent](bool ok) { sent = ok; });
        testsupport::waitUntil([&] { return sent.has_value(); });
        return sent;
    }

    QTemporaryDir dir;
};

TEST_F(CommandBackendTest, PassesRecipientsAsArgumentsAndTheBodyOnStandardInput) {
    MessageComposer::CommandBackend backend(script("exit 0"));
    // Recipients with shell characters, a leading dash and an inner blank come back one a line
    // exactly as given, and no pwned file appears in the temporary or current directory: each
    // reaches the program as a plain argument and no shell reads it.
    const QStringList recipients = {"10086", "; rm -rf /", "$(touch pwned)", "-n", "a b"};
    const QString body = QStringLiteral("第一行\n第二行 $HOME `id` \"引号\"");
    EXPECT_EQ(sendWith(backend, recipients, body), true);
    EXPECT_EQ(written("args"), "10086\n; rm -rf /\n$(touch pwned)\n-n\na b\n");
    // The body reaches standard input byte for byte as UTF-8.
    EXPECT_EQ(written("body"), body.toUtf8());
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

TEST_F(CommandBackendTest, AnythingButExitStatusZeroIsAFailure) {
    struct Case {
        const char* name;
        QString program;
    };
    // A non-zero exit, a process killed by a signal, a program that is not there and a file
    // without execute permission must all fail.
    const Case cases[] = {
        {"exit 1", script("exit 1")},
        {"killed", script("kill -9 $$")},
        {"missing program", dir.filePath("no-such-program")},
        {"not executable", dir.filePath("args")},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        MessageComposer::CommandBackend backend(c.program);
        EXPECT_EQ(sendWith(backend, {"10086"}, "x"), false) << c.name;
        EXPECT_TRUE(log.hasLineStartingWith("SMS command")) << c.name;
    }
}

TEST_F(CommandBackendTest, AProgramThatHangsIsStoppedAtTheTimeOut) {
    testsupport::LogCapture log;
    // exec makes sleep the process itself, so stopping it at the 300 ms time-out leaves no child
    // behind.
    MessageComposer::CommandBackend backend(script("exec sleep 30"),
                                            std::chrono::milliseconds(300));
    EXPECT_EQ(sendWith(backend, {"10086"}, "x"), false);
    EXPECT_TRUE(log.hasLineStartingWith("SMS command timed out"));
}

}  // namespace
