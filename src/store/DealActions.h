#pragma once

#include <QDate>
#include <QString>

#include <optional>

class ConnectionHandler;
class TuanData;

// Everything a person does to deals, written once for the screens and for vidi-cli: adding
// a deal from a coupon message, and each change of the deal menus. Each workflow changes the
// store, posts MVN_UPDATE_TABLE_VIEW_MAIN (with `sender` as its object) so that the list
// reloads, and starts the transfer that tells the service; the caller shows what the user
// is to read. A store failure is reported by the store itself as every failed save is
// (TuanData::saveChangeToDB); here it only ends the workflow. Main thread only.
namespace DealActions {

// The prefix of every stored memo.
inline const QString kMemoPrefix = QStringLiteral("备注：");

// How adding a message ended.
enum class Import {
    kImported,
    kEmpty,          // nothing but white space
    kTooLong,        // over ParserSMS::kMaxMessageBytes of UTF-8, refused before parsing
    kNotRecognised,  // not a coupon message the parser knows
    kDuplicate,      // a deal with this text is stored already
    kSaveFailed,     // the store could not save it (reported by the store)
};

// The user's text of an outcome: "导入成功", "请输入团购短信内容", "短信内容过长",
// "请输入正确格式的团购短信内容", "此团购已经存在"; empty for kSaveFailed, whose text is the
// store's own description of the failure (ImportOutcome::saveError).
QString importText(Import outcome);

struct ImportOutcome {
    Import outcome;
    QString key = {};                     // the stored deal's key, when imported
    TuanData* deal = nullptr;             // the stored deal, when imported
    ConnectionHandler* upload = nullptr;  // its upload, when one could start
    QString saveError = {};               // the store's description, for kSaveFailed

    // importText, or the store's description for a failed save.
    QString text() const;
};

// Why the message would not be imported before it reaches the store: kEmpty, kTooLong or
// kNotRecognised; nothing when the parser reads it as a coupon message.
std::optional<Import> checkMessage(const QString& message);

// Adds the coupon message (white space around it dropped) as a new deal with the memo
// (kMemoPrefix is put in front), then uploads it alone. The text stored is the message up
// to its first NUL, the part the parser reads.
ImportOutcome importMessage(const QString& message, const QString& memo,
                            const void* sender = nullptr);

// How a change of a stored deal ended.
enum class Result {
    kDone,
    kNotFound,     // no deal has the key
    kStoreFailed,  // the store could not save the change (reported by the store)
    kInvalid,      // a correction with nothing to change, an invalid day or an empty name
};

struct Change {
    Result result;
    ConnectionHandler* upload = nullptr;  // the transfer telling the service, when started
};

// Used (state 10000, reported as "usesms") or not used (state 100, "modstate").
Change markUsed(const QString& key, bool used, const void* sender = nullptr);

// Reminder cancelled (state 1000) or back on (state 100), reported as "modstate".
Change setReminderCancelled(const QString& key, bool cancelled, const void* sender = nullptr);

// Stores kMemoPrefix + memo as the deal's memo. No transfer starts: the service learns of
// the memo with the next upload of unsynchronised deals, as the deal is unsynchronised now.
Change setMemo(const QString& key, const QString& memo, const void* sender = nullptr);

// Deleted (state 20000, reported as "modstate"); the store keeps the deal for undo.
Change remove(const QString& key, const void* sender = nullptr);

// Undoes remove: the deal takes previousState again and the service is told. kNotFound when
// no deleted deal has the key.
Change undoRemove(const QString& key, int previousState, const void* sender = nullptr);

// A corrected end day and/or shop name (DealCorrection::correct), uploaded at once.
Change correct(const QString& key, std::optional<QDate> endDay, std::optional<QString> shop,
               const void* sender = nullptr);

}  // namespace DealActions
