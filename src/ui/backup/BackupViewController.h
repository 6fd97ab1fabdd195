#pragma once

#include <QPointer>

#include "platform/widgets/ViewController.h"

class BatchUpload;
class QLabel;

// The backup screen: how many deals are backed up, waiting and refused, the time of the last
// successful backup and the service address (BackupStatus), "立即备份" (an upload of every
// unsynchronised deal), the recovery code in groups with a copy button and a plain warning,
// and "从备份恢复", which opens RestoreViewController. Refreshed each time it appears and
// after each upload.
class BackupViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit BackupViewController(QWidget* parent = nullptr);

    void viewWillAppear(bool animated) override;

    // Fills the labels from BackupStatus::current() and the device id.
    void refresh();
    // "立即备份": uploads every unsynchronised deal, then refreshes.
    void backUpNow();
    // "复制": the recovery code (grouped) to the pasteboard.
    void copyCode();
    // "从备份恢复": opens the restore screen over this one.
    void openRestore();

    QLabel* countsLabel() const { return counts_; }
    QLabel* codeLabel() const { return code_; }

private:
    QLabel* counts_;
    QLabel* lastBackup_;
    QLabel* service_;
    QLabel* code_;
    QPointer<BatchUpload> upload_;
};
