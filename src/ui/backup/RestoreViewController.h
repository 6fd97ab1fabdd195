#pragma once

#include <QPointer>

#include "platform/widgets/AlertDelegate.h"
#include "platform/widgets/ViewController.h"

class BackupRestore;
class QLabel;
class QLineEdit;

// The restore screen: the recovery code typed or pasted, "恢复", then a confirmation; the
// restore itself is BackupRestore. The outcome is told by the notice; on success the screen
// closes and the deals the backup lacks are uploaded (MVN_UPLOAD_UNSYNCHRONIZED_DATA).
class RestoreViewController : public platform::ViewController, public platform::AlertDelegate {
    Q_OBJECT
public:
    explicit RestoreViewController(QWidget* parent = nullptr);

    QLineEdit* codeField() const { return field_; }

    // "恢复": a code that is not one gets a notice; a good one, the confirmation.
    void askToRestore();
    // The confirmation's answer: "恢复" starts the restore.
    void clickedButtonAtIndex(platform::Alert& alert, int buttonIndex) override;

private:
    void restoreFinished();

    QLineEdit* field_;
    QLabel* progress_;
    QString deviceId_;
    QPointer<BackupRestore> restore_;
};
