#include "app/LaunchChecks.h"

#include <QDir>

#include "platform/widgets/Alert.h"
#include "platform/widgets/AlertDelegate.h"
#include "platform/base/Log.h"
#include "platform/Paths.h"
#include "store/SingletonMOContext.h"
#include "store/StoreSchema.h"

namespace launch {

namespace {

const QString kLockFileName = QStringLiteral("vidi.lock");
const QString kQuitTitle = QStringLiteral("退出");

// Calls its function when the alert's button is pressed; a child of the alert, it goes
// with it.
class ClosingDelegate : public QObject, public platform::AlertDelegate {
public:
    explicit ClosingDelegate(std::function<void()> onClosed) : onClosed_(std::move(onClosed)) {}
    void clickedButtonAtIndex(platform::Alert&, int) override {
        if (onClosed_) onClosed_();
    }

private:
    std::function<void()> onClosed_;
};

void showClosingAlert(const QString& title, const QString& message,
                      const std::function<void()>& onClosed) {
    auto* delegate = new ClosingDelegate(onClosed);
    auto* alert = new platform::Alert(title, message, delegate, kQuitTitle, {});
    delegate->setParent(alert);
    alert->show();
}

}  // namespace

std::unique_ptr<QLockFile> lockDataFolder(const QString& folder, QString* holder) {
    const QString path = QDir(folder).filePath(kLockFileName);
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock whose process has ended is stale, however long a vidi runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        platform::Paths::makePrivate(path);
        return lock;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        // No lock can be made (a read-only folder): nobody else can hold one either. The
        // store says for itself whether it can be used.
        platform::log("WARNING: cannot make the lock file " + path.toStdString());
        return lock;
    }
    qint64 pid = 0;
    QString hostname;
    QString application;
    lock->getLockInfo(&pid, &hostname, &application);
    *holder = pid > 0 ? QStringLiteral("process %1").arg(pid) : QStringLiteral("another process");
    return nullptr;
}

bool openStoreOrAlert(const std::function<void()>& onClosed) {
    store::SchemaError error;
    if (SingletonMOContext::openSharedContext(&error)) return true;
    platform::log(QStringLiteral("Unresolved error %1, %2")
                      .arg(error.description, error.details)
                      .toStdString());
    showClosingAlert(error.damaged ? QStringLiteral("数据文件已损坏")
                                   : QStringLiteral("无法打开数据文件"),
                     QDir::toNativeSeparators(SingletonMOContext::storePath()), onClosed);
    return false;
}

void alertAlreadyRunning(const QString& folder, const std::function<void()>& onClosed) {
    showClosingAlert(QStringLiteral("vidi已在运行"), QDir::toNativeSeparators(folder), onClosed);
}

}  // namespace launch
