#include "store/DealActions.h"

#include <cstring>

#include "parser/ParserSMS.h"
#include "platform/NotificationCenter.h"
#include "platform/base/Log.h"
#include "service/ApplicationNotifications.h"
#include "store/DealCorrection.h"
#include "store/DealDictionary.h"
#include "store/TuanData.h"
#include "store/TuanDelegate.h"

namespace DealActions {

namespace {

void postUpdate(const void* sender) {
    platform::NotificationCenter::defaultCenter().postNotification(MVN_UPDATE_TABLE_VIEW_MAIN,
                                                                   sender);
}

QString parsedText(const char* field, std::size_t capacity) {
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, capacity)));
}

// The keyed store changes answer false both for an unknown key and for a failed save.
Change storeChange(const QString& key, bool saved) {
    if (saved) return {Result::kDone};
    return {TuanData::getTuanData(key) ? Result::kStoreFailed : Result::kNotFound};
}

// After a keyed change was saved: the list reloads, then the service is told the state.
Change reportState(const QString& key, const void* sender) {
    postUpdate(sender);
    TuanData* deal = TuanData::getTuanData(key);
    return {Result::kDone, TuanDelegate::singletonManager().changeTuanDataState(deal)};
}

// A message as the parser reads it, or why it is refused before parsing or by the parser.
struct Checked {
    std::optional<Import> refusal;
    ParsedSMS parsed = {};
};

Checked checked(const QString& message) {
    const QString text = message.trimmed();
    if (text.isEmpty()) return {Import::kEmpty};
    const QByteArray utf8 = text.toUtf8();
    // Far longer than any coupon message: refused before parsing.
    if (std::size_t(utf8.size()) > ParserSMS::kMaxMessageBytes) return {Import::kTooLong};
    Checked check{std::nullopt, ParserSMS::parse(utf8.constData())};
    if (!check.parsed.recognized) return {Import::kNotRecognised};
    platform::log(QStringLiteral("ICON ID IS %1")
                      .arg(parsedText(check.parsed.iconId, sizeof check.parsed.iconId))
                      .toStdString());
    return check;
}

}  // namespace

QString importText(Import outcome) {
    switch (outcome) {
        case Import::kImported:
            return QStringLiteral("导入成功");
        case Import::kEmpty:
            return QStringLiteral("请输入团购短信内容");
        case Import::kTooLong:
            return QStringLiteral("短信内容过长");
        case Import::kNotRecognised:
            return QStringLiteral("请输入正确格式的团购短信内容");
        case Import::kDuplicate:
            return QStringLiteral("此团购已经存在");
        case Import::kSaveFailed:
            break;
    }
    return {};
}

QString ImportOutcome::text() const {
    return outcome == Import::kSaveFailed ? saveError : importText(outcome);
}

std::optional<Import> checkMessage(const QString& message) {
    return checked(message).refusal;
}

ImportOutcome importMessage(const QString& message, const QString& memo, const void* sender) {
    const QString text = message.trimmed();
    const Checked check = checked(text);
    if (check.refusal) return {*check.refusal};
    QString saveError;
    switch (
        TuanData::addDeal(makeDealDictionary(check.parsed, text, kMemoPrefix + memo), &saveError)) {
        case TuanData::AddResult::kAdded:
            break;
        case TuanData::AddResult::kDuplicate:
            return {Import::kDuplicate};
        case TuanData::AddResult::kNoText:  // not for a checked message: it has a text
        case TuanData::AddResult::kSaveFailed:
            return {Import::kSaveFailed, {}, nullptr, nullptr, saveError};
    }
    postUpdate(sender);
    // Stored up to its first NUL, as the parser read it.
    ImportOutcome imported{Import::kImported, text.left(text.indexOf(QChar(u'\0')))};
    imported.deal = TuanData::getTuanData(imported.key);
    if (imported.deal) {
        imported.upload = TuanDelegate::singletonManager().addRecordToServer({imported.deal});
    }
    return imported;
}

Change markUsed(const QString& key, bool used, const void* sender) {
    const Change stored = storeChange(key, TuanData::markAsUsed(key, used));
    if (stored.result != Result::kDone) return stored;
    if (!used) return reportState(key, sender);
    // Use has its own request ("usesms"), where every other state goes out as "modstate".
    postUpdate(sender);
    return {Result::kDone, TuanDelegate::singletonManager().markAsUsed(TuanData::getTuanData(key))};
}

Change setReminderCancelled(const QString& key, bool cancelled, const void* sender) {
    const Change stored = storeChange(key, TuanData::setReminder(key, cancelled));
    return stored.result == Result::kDone ? reportState(key, sender) : stored;
}

Change setMemo(const QString& key, const QString& memo, const void* sender) {
    const Change stored = storeChange(key, TuanData::addComments(kMemoPrefix + memo, key));
    if (stored.result == Result::kDone) postUpdate(sender);
    return stored;
}

Change remove(const QString& key, const void* sender) {
    const Change stored = storeChange(key, TuanData::removeTuanData(key));
    return stored.result == Result::kDone ? reportState(key, sender) : stored;
}

Change undoRemove(const QString& key, int previousState, const void* sender) {
    const TuanData* deal = TuanData::getTuanData(key);
    if (!deal || deal->tuanState() != TuanData::kStateDeleted) return {Result::kNotFound};
    if (!DealCorrection::restore(key, previousState)) return {Result::kStoreFailed};
    return reportState(key, sender);
}

Change correct(const QString& key, std::optional<QDate> endDay, std::optional<QString> shop,
               const void* sender) {
    if (!TuanData::getTuanData(key)) return {Result::kNotFound};
    if ((!endDay && !shop) || (endDay && !endDay->isValid()) ||
        (shop && shop->trimmed().isEmpty())) {
        return {Result::kInvalid};
    }
    if (!DealCorrection::correct(key, endDay, shop)) return {Result::kStoreFailed};
    // A corrected deal takes its new place in the list and goes out at once.
    postUpdate(sender);
    TuanData* deal = TuanData::getTuanData(key);
    return {Result::kDone, TuanDelegate::singletonManager().addRecordToServer({deal})};
}

}  // namespace DealActions
