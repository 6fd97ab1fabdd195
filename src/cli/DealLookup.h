#pragma once

#include <QCommandLineParser>
#include <QString>

#include <chrono>
#include <optional>

// What the vidi-cli commands that change one deal (edit, set) do before the change.
namespace cli {

// Applies the data folder, --now, the service address and --timeout, opens the store and
// applies --verbose. The time-out, or null (the reason already on standard error) when one of
// them is unusable or the store cannot be opened.
std::optional<std::chrono::seconds> openStoreForChange(const QCommandLineParser& parser);

// The key of the one listed deal whose shop name, message or memo holds every word of words
// (as 'vidi-cli list --search' finds it); null, with "vidi-cli COMMAND: N deals match; ..."
// on standard error, when none or several do.
std::optional<QString> findOneDeal(const QString& words, const QString& command);

}  // namespace cli
