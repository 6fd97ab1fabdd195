#pragma once

#include "platform/widgets/NavigationController.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {

// The text-message composer: a screen with its own bar ("取消" on the left, "发送" on the
// right), a recipients field and an editable body. The user picks the recipients, edits
// the body and sends or cancels; the delegate then learns the result. The composer does
// not close itself: whoever presented it closes it (usually from the delegate).
//
// Messages leave through a sending backend. There is none by default, so canSendText() is
// false: a desktop cannot send texts by itself. A command backend runs a program of the
// user's choosing (kSmsCommandSetting); tests install their own with setBackend().
class MessageComposer : public NavigationController {
    Q_OBJECT
public:
    // The result values the delegate receives.
    enum class Result { Cancelled = 0, Sent = 1, Failed = 2 };

    // Learns how the composing ended. Not owned; the owner clears the composer's pointer.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void messageComposeViewController(MessageComposer& controller, Result result) = 0;
    };

    // Sends one message. send() reports through done exactly once, on the UI thread (now
    // or later): true when the message went out, false when it did not.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void send(const QStringList& recipients, const QString& body,
                          std::function<void(bool sent)> done) = 0;
    };

    // Runs program with the recipients as its arguments, in order and each exactly as
    // given, and writes the body (UTF-8) to its standard input. No shell is involved, so no
    // recipient or body text can change what runs. Exit status 0 means sent; any other
    // status, a crash, a program that cannot be started, or one still running after the
    // time-out (it is killed) means failed. The program's standard error goes to ours, its
    // standard output is dropped. The program is looked up on PATH unless it holds a "/".
    class CommandBackend : public Backend {
    public:
        static constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::seconds(60);

        explicit CommandBackend(QString program,
                                std::chrono::milliseconds timeout = kDefaultTimeout);
        QString program() const { return program_; }
        void send(const QStringList& recipients, const QString& body,
                  std::function<void(bool sent)> done) override;

    private:
        QString program_;
        std::chrono::milliseconds timeout_;
    };

    // The setting (environment variable; the app's --sms-command flag sets it too) that
    // names the program of the command backend.
    static constexpr char kSmsCommandSetting[] = "VIDI_SMS_COMMAND";

    // The backend messages go through: the one installed with setBackend(), else a command
    // backend for the program kSmsCommandSetting names, else nullptr.
    static Backend* backend();
    // Installs a backend (taking ownership); nullptr goes back to the setting.
    static void setBackend(std::unique_ptr<Backend> backend);
    // Whether there is a backend to send with.
    static bool canSendText();

    explicit MessageComposer(QWidget* parent = nullptr);

    Delegate* messageComposeDelegate() const { return delegate_; }
    void setMessageComposeDelegate(Delegate* delegate) { delegate_ = delegate; }

    // The body shown for editing, and what the user made of it.
    QString body() const;
    void setBody(const QString& body);

    // The recipients field, read as a list: entries separated by "," ";" (also the
    // full-width "，" "；") or line breaks, blanks trimmed, empty entries dropped.
    QStringList recipients() const;
    void setRecipients(const QStringList& recipients);

    // What the bar's buttons do. send() needs at least one recipient and a backend; while
    // the backend works, both buttons are disabled, and its answer gives Sent or Failed.
    // Without a backend, send() reports Failed. cancel() reports Cancelled.
    void send();
    void cancel();
    bool isSending() const { return sending_; }

    // The parts of the screen (for tests and screenshots).
    QLineEdit* recipientsField() const { return recipientsField_; }
    QPlainTextEdit* bodyView() const { return bodyView_; }
    QPushButton* sendButton() const { return sendButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    void finish(Result result);
    void updateButtons();

    Delegate* delegate_ = nullptr;
    QLineEdit* recipientsField_;
    QPlainTextEdit* bodyView_;
    QPushButton* sendButton_;
    QPushButton* cancelButton_;
    bool sending_ = false;
};

}  // namespace platform
