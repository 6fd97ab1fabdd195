/*
 * Builds the backup screen as one vertical layout of labels and buttons and keeps it current.
 * refresh() rereads BackupStatus and the device id into the four labels; it runs at construction,
 * on each appearance and after each upload. backUpNow() starts at most one BatchUpload, held in a
 * QPointer that becomes empty once the finished handler's deleteLater takes effect, so a later
 * press can start another. The copy button sends the code to the pasteboard, and the restore
 * button presents a modal RestoreViewController.
 */
#include "ui/backup/BackupViewController.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/Device.h"
#include "platform/widgets/Pasteboard.h"
#include "service/RecoveryCode.h"
#include "store/BackupStatus.h"
#include "store/BatchUpload.h"
#include "store/TuanData.h"
#include "ui/backup/RestoreViewController.h"
#include "ui/nav/CNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "util/GeneralTool.h"
#include "util/widgets/CustomButton.h"
#include "util/widgets/CustomizeControl.h"

namespace {

// Shared by the restore button and the navigation title of the screen it opens, so both read the
// same.
const QString kRestoreTitle = QStringLiteral("从备份恢复");

// Builds a label with the given style sheet whose text cannot be selected unless the caller
// changes the interaction flags, as the code label does.
QLabel* label(QWidget* parent, const QString& style, bool wrap = false) {
    auto* text = new QLabel(parent);
    text->setStyleSheet(style);
    text->setWordWrap(wrap);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    return text;
}

const QString kHeading = QStringLiteral("color: #7a6a55; font-size: 13px;");
const QString kBody = QStringLiteral("color: #333333; font-size: 15px;");
const QString kQuiet = QStringLiteral("color: #888888; font-size: 12px;");

// A row of one button, left-aligned (buttons keep the size their title gives them).
QHBoxLayout* buttonRow(QWidget* button, QWidget* second = nullptr) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button);
    if (second) row->addWidget(second);
    // The trailing stretch takes the spare width, which keeps the buttons at the left.
    row->addStretch();
    return row;
}

}  // namespace

BackupViewController::BackupViewController(QWidget* parent)
    : platform::ViewController(parent),
      counts_(label(this, kBody)),
      lastBackup_(label(this, kBody)),
      service_(label(this, kQuiet)),
      code_(
          label(this, QStringLiteral("color: #333333; font-size: 18px; font-family: monospace;"))) {
    setStyleSheet(QStringLiteral("BackupViewController { background: #f4f1ea; }"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Plain text, so the service address is shown as written and never read as rich text.
    service_->setTextFormat(Qt::PlainText);
    // Replaces the no-interaction flag set by label(), so the code can be selected and copied by
    // hand.
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    QLabel* statusHeading = label(this, kHeading);
    statusHeading->setText(QStringLiteral("备份状态"));
    layout->addWidget(statusHeading);
    layout->addWidget(counts_);
    layout->addWidget(lastBackup_);
    layout->addWidget(service_);
    layout->addLayout(buttonRow(CustomizeControl::getCustomizedButton(
        this, [this] { backUpNow(); }, QStringLiteral("立即备份"))));
    layout->addSpacing(12);

    QLabel* codeHeading = label(this, kHeading);
    codeHeading->setText(QStringLiteral("恢复码"));
    layout->addWidget(codeHeading);
    layout->addWidget(code_);
    QLabel* warning = label(this, kQuiet, true);
    warning->setText(QStringLiteral("有这个恢复码的人可以查看和修改你的备份，请只留给自己。"));
    layout->addWidget(warning);
    layout->addLayout(buttonRow(CustomizeControl::getCustomizedGrayButton(
                                    this, [this] { copyCode(); }, QStringLiteral("复制")),
                                CustomizeControl::getCustomizedGrayButton(
                                    this, [this] { openRestore(); }, kRestoreTitle)));
    layout->addStretch();
    // Fills the labels before the first show; viewWillAppear refreshes them again on each
    // appearance.
    refresh();
}

void BackupViewController::viewWillAppear(bool /*animated*/) {
    refresh();
}

void BackupViewController::refresh() {
    const BackupStatus status = BackupStatus::current();
    counts_->setText(QStringLiteral("已备份 %1 条　等待 %2 条　被拒 %3 条")
                         .arg(status.backedUp)
                         .arg(status.waiting)
                         .arg(status.refused));
    // lastBackup holds seconds since the epoch and is shown in local time; when it is absent, the
    // label says there has been none.
    lastBackup_->setText(QStringLiteral("上次备份：%1")
                             .arg(status.lastBackup
                                      ? QDateTime::fromSecsSinceEpoch(*status.lastBackup)
                                            .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                      : QStringLiteral("还没有")));
    service_->setText(QStringLiteral("备份服务：%1").arg(status.service));
    // Four groups a line: two short lines fit the narrowest screen.
    const QString grouped = RecoveryCode::grouped(platform::Device::uniqueIdentifier());
    // left(19) keeps units 0 to 18 and mid(20) keeps everything after index 19, so the unit at
    // index 19 is replaced by the line break.
    code_->setText(grouped.left(19) + u'\n' + grouped.mid(20));
}

void BackupViewController::backUpNow() {
    if (upload_) return;  // the one under way takes every deal it found
    // The list is taken once, here; a deal that becomes unsynchronised during the upload waits for
    // the next press.
    const QList<TuanData*> waiting = TuanData::getUnsynchronizedList();
    if (waiting.isEmpty()) {
        GeneralTool::showAlertViewWithTitle(QStringLiteral("都已备份"));
        return;
    }
    upload_ = new BatchUpload(waiting, BatchUpload::kMaxDeals, BatchUpload::kMaxBytes, this);
    connect(upload_, &BatchUpload::finished, this, [this] {
        // The outcome and the certificate flag are read before deleteLater; deletion waits for the
        // event loop, so upload_ is still valid for the rest of this handler.
        const bool reached = upload_->outcome() == BatchUpload::Outcome::kDone;
        const bool untrusted = upload_->certificateRefused();
        upload_->deleteLater();
        refresh();
        // A failure with a refused certificate gets its own notice, and any other failure gets the
        // try-again notice.
        GeneralTool::showAlertViewWithTitle(reached ? QStringLiteral("备份完成")
                                            : untrusted
                                                ? QStringLiteral("备份服务的证书不受信任")
                                                : QStringLiteral("连不上备份服务，稍后再试"));
    });
    upload_->start();
}

void BackupViewController::copyCode() {
    // Copies the grouped code as one line, without the line break the label shows.
    platform::Pasteboard::setString(RecoveryCode::grouped(platform::Device::uniqueIdentifier()));
    GeneralTool::showAlertViewWithTitle(QStringLiteral("恢复码已复制"));
}

void BackupViewController::openRestore() {
    auto* screen = new RestoreViewController;
    ViewManager::presentModalView(screen, true);
    CNavigationController::setNavTitle(screen, kRestoreTitle);
}
