#pragma once

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

// What the app makes sure of before its window opens.
namespace launch {

// The lock that lets one vidi at a time use a data folder: "vidi.lock" in the folder
// (0600). Null, with *holder describing the other process, when another vidi holds it. A
// lock left by a process that has ended is taken over. When no lock file can be made at
// all (a read-only folder), the unlocked object is returned and the log says so.
std::unique_ptr<QLockFile> lockDataFolder(const QString& folder, QString* holder);

// Opens the deal store (SingletonMOContext::openSharedContext). When it cannot be used, the
// file is left as it is, the log gets "Unresolved error <error>, <details>", and an alert
// says so and where the file is: "数据文件已损坏" for a damaged store, "无法打开数据文件"
// otherwise, with the path as its message and the one button "退出", which calls
// onClosed. Returns whether the store is open.
bool openStoreOrAlert(const std::function<void()>& onClosed);

// The alert shown when another vidi uses the folder: "vidi已在运行", the folder as its
// message, the one button "退出" calling onClosed.
void alertAlreadyRunning(const QString& folder, const std::function<void()>& onClosed);

}  // namespace launch
