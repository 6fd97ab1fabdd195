/*
 * Runs a restore as a chain of asynchronous page requests: start opens the staging file,
 * requestPage asks for the records after after_, and onAnswer validates the page, appends its raw
 * bytes to the staging file and asks for the next page until one has no next cursor. apply then
 * adopts the device id, replays the staged pages into the store through mergeRestoredDeal, and
 * passes the deals the backup lacks through the same merge with no record. Every path ends in
 * finish, directly or through fail, which drops the staging file and emits finished.
 */
#include "store/BackupRestore.h"

#include <QDataStream>
#include <QDir>

#include <vector>

#include "parser/ParserSMS.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "service/AddressRequestGenerater.h"
#include "service/AnswerEnvelope.h"
#include "service/ApplicationNotifications.h"
#include "service/ConnectionHandler.h"
#include "service/RecordPage.h"
#include "store/BackupStatus.h"
#include "store/FetchRequest.h"
#include "store/RestoreMerge.h"
#include "store/SingletonMOContext.h"
#include "store/StoreSchema.h"
#include "store/TuanData.h"

namespace {

// A deal without message text gets an empty sms, and an unset synchronized flag counts as false.
DealValues snapshotOf(const TuanData& deal) {
    DealValues values;
    values.sms = deal.tuanContent().value_or(QString());
    values.recordid = deal.recordid();
    values.synchronized = deal.synchronized().value_or(false);
    values.state = deal.tuanState();
    values.valid = deal.startDate();
    values.expire = deal.endDate();
    values.usetime = deal.usedTime();
    values.memo = deal.comments();
    values.storename = deal.tuanWebsite();
    return values;
}

// Called only when the merged values differ from the snapshot, or for a new deal, so unchanged
// deals are not written.
void write(const DealValues& values, TuanData& deal) {
    deal.setTuanContent(values.sms);
    deal.setRecordid(values.recordid);
    deal.setSynchronized(values.synchronized);
    deal.setTuanState(values.state);
    deal.setStartDate(values.valid);
    deal.setEndDate(values.expire);
    deal.setUsedTime(values.usetime);
    deal.setComments(values.memo);
    deal.setTuanWebsite(values.storename);
}

// The shop's icon id, as importing the message would have found it.
std::optional<QString> iconOf(const QString& sms) {
    const QByteArray utf8 = sms.toUtf8();
    if (std::size_t(utf8.size()) > ParserSMS::kMaxMessageBytes) return std::nullopt;
    const ParsedSMS parsed = ParserSMS::parse(utf8.constData());
    const QString icon =
        QString::fromUtf8(parsed.iconId, qstrnlen(parsed.iconId, sizeof parsed.iconId));
    if (!parsed.recognized || icon.isEmpty()) return std::nullopt;
    return icon;
}

// Both the where clause and the filter accept every row, deleted deals included.
FetchRequest everyDeal() {
    return {
        QStringLiteral("1 = 1"), {}, store::kColumnId, 0, [](const TuanData&) { return true; }, {}};
}

}  // namespace

BackupRestore::BackupRestore(QObject* parent) : QObject(parent) {}

BackupRestore::~BackupRestore() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void BackupRestore::start(const QString& deviceId) {
    deviceId_ = deviceId;
    // QTemporaryFile removes the file when staging_ is reset in finish.
    staging_ = std::make_unique<QTemporaryFile>(
        QDir(platform::Paths::documentsDir()).filePath(QStringLiteral("restore-XXXXXX")));
    if (!staging_->open()) {
        fail(Failure::LocalFailure, QStringLiteral("无法在数据目录写入临时文件"));
        return;
    }
    requestPage();
}

void BackupRestore::requestPage() {
    auto* handler = new ConnectionHandler;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Observers are registered on this object, filtered to this handler; onAnswer and fail remove
    // all of them, so only the current page's handler is watched.
    center.addObserver(this, ConnectionHandler::kFinishLoading, handler,
                       [this](const platform::Notification& n) { onAnswer(n); });
    center.addObserver(this, ConnectionHandler::kFailLoading, handler,
                       [this](const platform::Notification& n) {
                           fail(Failure::Unreachable, ConnectionHandler::certificateRefused(n)
                                                          ? QStringLiteral("备份服务的证书不受信任")
                                                          : QStringLiteral("连不上备份服务"));
                       });
    handler->performConnection(
        AddressRequestGenerater::getListRecordsRequest(deviceId_, after_, kPageSize));
    if (!handler->receivedData()) {
        // The transfer did not start (an address that is not http or https).
        center.removeObserver(this);
        fail(Failure::Unreachable, QStringLiteral("备份服务地址不对"));
    }
}

void BackupRestore::onAnswer(const platform::Notification& notification) {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    const QByteArray bytes =
        notification.userInfo.value(ConnectionHandler::kReceivedData).toByteArray();
    const std::optional<RecordPage> page = RecordPage::decode(bytes);
    if (!page) {
        // A page that does not decode is classed by its envelope alone: an error result means the
        // service refused, anything else is an unreadable answer.
        if (AnswerEnvelope::decode(bytes).result == AnswerEnvelope::Result::kError) {
            fail(Failure::Refused, QStringLiteral("备份服务拒绝了恢复"));
        } else {
            fail(Failure::BadAnswer, QStringLiteral("备份服务的回答无法读取"));
        }
        return;
    }
    ++pages_;
    fetched_ += int(page->records.size());
    // Only an empty first page without a next cursor means there is no backup; an empty later page
    // just ends the list.
    if (pages_ == 1 && page->records.empty() && !page->next) {
        fail(Failure::NoBackup, QStringLiteral("这个恢复码没有备份"));
        return;
    }
    // Each page must move on, or a faulty service could keep the restore going forever.
    if (page->next && (page->next->toLongLong() <= after_.toLongLong() || pages_ >= kMaxPages)) {
        // The cursor must grow strictly: with after_ at "500", a next of "500" or "20" is refused,
        // as is any next once kMaxPages pages have been read.
        fail(Failure::BadAnswer, QStringLiteral("备份服务的回答无法读取"));
        return;
    }
    // Pages are staged only after they pass validation, so applyStagedPages can expect each stored
    // page to decode again.
    if (!stagePage(bytes)) {
        fail(Failure::LocalFailure, QStringLiteral("无法在数据目录写入临时文件"));
        return;
    }
    Q_EMIT progressed(fetched_);
    if (page->next) {
        after_ = *page->next;
        requestPage();
        return;
    }
    apply();
}

bool BackupRestore::stagePage(const QByteArray& bytes) {
    QDataStream out(staging_.get());
    // Each page is written as a length-prefixed QByteArray, the form applyStagedPages reads back
    // in the same order.
    out << bytes;
    return out.status() == QDataStream::Ok;
}

void BackupRestore::apply() {
    // The id is adopted before any deal is written; if that fails, the store is left as it was.
    if (!platform::Device::adoptIdentifier(deviceId_)) {
        fail(Failure::LocalFailure, QStringLiteral("无法保存恢复码"));
        return;
    }
    platform::log("restore: the device took the restored backup's id");
    std::unordered_set<const TuanData*> matched;
    // matched collects every deal the backup touched, so applyLocalOnly visits only the deals the
    // backup does not hold.
    if (!applyStagedPages(matched) || !applyLocalOnly(matched)) {
        fail(Failure::LocalFailure, QStringLiteral("恢复的团购没能保存，请再恢复一次"));
        return;
    }
    // Everything the backup holds is on this device now: as good as a backup at this moment.
    BackupStatus::noteSuccessfulBackup(platform::Clock::now());
    platform::NotificationCenter::defaultCenter().postNotification(MVN_UPDATE_TABLE_VIEW_MAIN,
                                                                   this);
    finish();
}

bool BackupRestore::applyStagedPages(std::unordered_set<const TuanData*>& matched) {
    // The loop reads back one staged answer for each page counted in pages_.
    if (!staging_->seek(0)) return false;
    QDataStream in(staging_.get());
    for (int page = 0; page < pages_; ++page) {
        QByteArray bytes;
        in >> bytes;
        const std::optional<RecordPage> records = RecordPage::decode(bytes);
        if (in.status() != QDataStream::Ok || !records) return false;
        for (const BackupRecord& record : records->records) {
            // Deals are matched by message text; a record with no local deal gets a new object
            // whose picture is the icon the parser finds for that text.
            TuanData* deal = TuanData::getTuanData(record.sms);
            const std::optional<DealValues> local =
                deal ? std::optional(snapshotOf(*deal)) : std::nullopt;
            const RestoreStep step = mergeRestoredDeal(local, record);
            if (!deal) {
                deal = SingletonMOContext::singletonManager().insertNewObject();
                deal->setTuanPicture(iconOf(record.sms));
            }
            if (!local || step.values != *local) write(step.values, *deal);
            matched.insert(deal);
            ++(step.outcome == RestoreOutcome::Added     ? result_.added
               : step.outcome == RestoreOutcome::Updated ? result_.updated
                                                         : result_.kept);
        }
        // A save a page keeps the unsaved changes, and the memory they hold, to one page.
        if (!TuanData::saveChangeToDB()) return false;
    }
    return true;
}

bool BackupRestore::applyLocalOnly(const std::unordered_set<const TuanData*>& matched) {
    for (TuanData* deal : SingletonMOContext::singletonManager().executeFetchRequest(everyDeal())) {
        if (matched.count(deal) || !deal->tuanContent()) continue;
        const DealValues local = snapshotOf(*deal);
        // A null record asks the merge what happens to a deal held only on this device.
        const RestoreStep step = mergeRestoredDeal(local, std::nullopt);
        if (step.values != local) write(step.values, *deal);
        if (deal->tuanState() != TuanData::kStateDeleted) ++result_.kept;
    }
    return TuanData::saveChangeToDB();
}

void BackupRestore::fail(Failure failure, const QString& message) {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    result_.failure = failure;
    result_.message = message;
    finish();
}

void BackupRestore::finish() {
    // The temporary file is closed and removed before finished is emitted, on success and failure
    // alike.
    staging_.reset();
    finished_ = true;
    Q_EMIT finished();
}
