/*
 * Runs a restore in three steps. askToRestore() checks the typed code and, when it parses, keeps
 * the device id and asks for confirmation. clickedButtonAtIndex() starts one BackupRestore for
 * that id and shows its fetched count. restoreFinished() reads the result: on failure it shows the
 * message and keeps the screen open; on success it asks for an upload of the unsynchronised deals,
 * closes the screen and reports the counts.
 */
#include "ui/backup/RestoreViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/nav/ViewManager.h"
#include "platform/widgets/Alert.h"
#include "platform/NotificationCenter.h"
#include "service/ApplicationNotifications.h"
#include "service/RecoveryCode.h"
#include "store/BackupRestore.h"
#include "util/widgets/CustomButton.h"
#include "util/widgets/CustomizeControl.h"
#include "util/GeneralTool.h"

namespace {

// Used both as the confirm button's title and as the alert's confirm choice; the alert's answer is
// matched against this title.
const QString kConfirm = QStringLiteral("恢复");

}  // namespace

RestoreViewController::RestoreViewController(QWidget* parent)
    : platform::ViewController(parent), field_(new QLineEdit(this)), progress_(new QLabel(this)) {
    setStyleSheet(
        QStringLiteral("RestoreViewController { background: #f4f1ea; }"
                       "QLineEdit { background: white; color: #333333; border: 1px solid #c9bfae; "
                       "border-radius: 6px; padding: 6px; font-size: 15px; }"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);

    auto* prompt = new QLabel(QStringLiteral("输入或粘贴恢复码："), this);
    prompt->setStyleSheet(QStringLiteral("color: #333333; font-size: 15px;"));
    layout->addWidget(prompt);
    field_->setPlaceholderText(QStringLiteral("32 位，空格和横线可有可无"));
    // Caps the field at 128 units, room for the 32-character code with spaces and dashes.
    field_->setMaxLength(128);
    layout->addWidget(field_);
    auto* hint = new QLabel(
        QStringLiteral("本机将改用这个备份；备份里的团购会并入列表，本机的团购都保留。"), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #888888; font-size: 12px;"));
    layout->addWidget(hint);
    layout->addWidget(CustomizeControl::getCustomizedButton(
                          this, [this] { askToRestore(); }, kConfirm),
                      0, Qt::AlignLeft);
    progress_->setStyleSheet(QStringLiteral("color: #7a6a55; font-size: 13px;"));
    layout->addWidget(progress_);
    layout->addStretch();
    // Pressing Enter in the field takes the same path as the button.
    connect(field_, &QLineEdit::returnPressed, this, &RestoreViewController::askToRestore);
}

void RestoreViewController::askToRestore() {
    // restore_ is a QPointer that becomes empty once a finished restore is deleted, so a press
    // during a restore is ignored.
    if (restore_) return;  // one at a time
    const std::optional<QString> deviceId = RecoveryCode::parse(field_->text());
    if (!deviceId) {
        GeneralTool::showAlertViewWithTitle(QStringLiteral("恢复码不对，应为 32 位数字和字母"));
        return;
    }
    // Kept for the alert's answer, which arrives later through clickedButtonAtIndex.
    deviceId_ = *deviceId;
    auto* alert = new platform::Alert(QStringLiteral("从备份恢复"),
                                      QStringLiteral("恢复后本机将使用这个备份。确定恢复吗？"),
                                      this, QStringLiteral("取消"), {kConfirm});
    alert->show();
}

void RestoreViewController::clickedButtonAtIndex(platform::Alert& alert, int buttonIndex) {
    // Any choice other than the confirm title, such as cancel, does nothing.
    if (alert.buttonTitleAtIndex(buttonIndex) != kConfirm || deviceId_.isEmpty()) return;
    restore_ = new BackupRestore(this);
    connect(restore_, &BackupRestore::progressed, this, [this](int fetched) {
        progress_->setText(QStringLiteral("正在恢复，已取回 %1 条…").arg(fetched));
    });
    connect(restore_, &BackupRestore::finished, this, &RestoreViewController::restoreFinished);
    progress_->setText(QStringLiteral("正在恢复…"));
    restore_->start(deviceId_);
}

void RestoreViewController::restoreFinished() {
    // The result is copied before deleteLater, which frees the restore only once control returns
    // to the event loop.
    const BackupRestore::Result result = restore_->result();
    restore_->deleteLater();
    progress_->clear();
    // On failure the screen stays open with the code still in the field, so it can be corrected
    // and tried again.
    if (result.failure != BackupRestore::Failure::None) {
        GeneralTool::showAlertViewWithTitle(result.message);
        return;
    }
    // The deals the backup lacks go up under the adopted id.
    platform::NotificationCenter::defaultCenter().postNotification(MVN_UPLOAD_UNSYNCHRONIZED_DATA,
                                                                   this);
    ViewManager::singletonManager().dismissModalView();
    GeneralTool::showAlertViewWithTitle(
        QStringLiteral("恢复完成：新增 %1 条，更新 %2 条").arg(result.added).arg(result.updated));
}
