#include "store/TuanData.h"

#include <atomic>

#include "platform/base/Clock.h"
#include "store/SingletonMOContext.h"

namespace {

// Revisions come from one counter for the whole process, so that a revision noted for
// one object can never be met again by another (a reopened store makes new objects).
std::uint64_t nextRevision() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// A set text is never the null QString: that one is bound as NULL and would come back
// from the store as absent.
std::optional<QString> nonNull(std::optional<QString> text) {
    if (text && text->isNull()) text = QStringLiteral("");
    return text;
}

constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kMostDaysShown = 999;

}  // namespace

TuanData::TuanData(SingletonMOContext* context) : context_(context), revision_(nextRevision()) {}

template <typename T>
void TuanData::assign(std::optional<T>& field, std::optional<T> value, bool isLocalChange) {
    if (field == value) return;
    context_->noteChanged(this);  // before the change: it keeps the stored values
    field = std::move(value);
    if (isLocalChange) {
        revision_ = nextRevision();
        refused_ = false;  // a changed deal may be taken now
    }
}

TuanData::Attributes TuanData::attributes() const {
    return {usedTime_, recordid_,  comments_,    synchronized_, tuanWebsite_, endDate_,
            startDate_, tuanPicture_, tuanState_, tuanContent_, refused_};
}

void TuanData::restore(const Attributes& stored) {
    usedTime_ = stored.usedTime;
    recordid_ = stored.recordid;
    comments_ = stored.comments;
    synchronized_ = stored.synchronized;
    tuanWebsite_ = stored.tuanWebsite;
    endDate_ = stored.endDate;
    startDate_ = stored.startDate;
    tuanPicture_ = stored.tuanPicture;
    tuanState_ = stored.tuanState;
    tuanContent_ = stored.tuanContent;
    refused_ = stored.refused;
}

void TuanData::setRefused(bool value) {
    if (refused_ == value) return;
    context_->noteChanged(this);
    refused_ = value;
}

void TuanData::setUsedTime(std::optional<qint64> value) {
    assign(usedTime_, value, true);
}

// The service's id arrives with its acknowledgement: not a change the service lacks.
void TuanData::setRecordid(std::optional<QString> value) {
    assign(recordid_, nonNull(std::move(value)), false);
}

void TuanData::setComments(std::optional<QString> value) {
    assign(comments_, nonNull(std::move(value)), true);
}

void TuanData::setSynchronized(std::optional<bool> value) {
    assign(synchronized_, value, false);
}

void TuanData::setTuanWebsite(std::optional<QString> value) {
    assign(tuanWebsite_, nonNull(std::move(value)), true);
}

void TuanData::setEndDate(std::optional<qint64> value) {
    assign(endDate_, value, true);
}

void TuanData::setStartDate(std::optional<qint64> value) {
    assign(startDate_, value, true);
}

void TuanData::setTuanPicture(std::optional<QString> value) {
    assign(tuanPicture_, nonNull(std::move(value)), true);
}

void TuanData::setTuanState(std::optional<int> value) {
    assign(tuanState_, value, true);
}

void TuanData::setTuanContent(std::optional<QString> value) {
    assign(tuanContent_, nonNull(std::move(value)), true);
}

nlohmann::ordered_json TuanData::getDataDictionary() const {
    nlohmann::ordered_json dictionary = nlohmann::ordered_json::object();
    if (tuanContent_) dictionary["sms"] = tuanContent_->toStdString();
    if (startDate_) dictionary["valid"] = *startDate_;
    if (endDate_) dictionary["expire"] = *endDate_;
    if (comments_) dictionary["memo"] = comments_->toStdString();
    if (tuanWebsite_) dictionary["storename"] = tuanWebsite_->toStdString();
    if (usedTime_) dictionary["usetime"] = *usedTime_;
    return dictionary;
}

QString TuanData::getTipText() const {
    switch (tuanState_.value_or(0)) {
        case kStateActive: {
            const qint64 end = endDate_.value_or(0);
            if (end == 0) return QString();
            const qint64 left = end - platform::Clock::now();
            // Past its end an active deal is expired, and the next read of the list marks it
            // so; counting days would give "today" or a negative number of days.
            if (left <= 0) return QStringLiteral("已过期");
            const qint64 days = std::min(left / kSecondsPerDay, kMostDaysShown);
            if (days == 0) return QStringLiteral("今天过期");
            return QStringLiteral("还有%1天过期").arg(days);
        }
        case kStateReminderCancelled:
            return QStringLiteral("已取消提醒");
        case kStateExpired:
            return QStringLiteral("已过期");
        case kStateUsed:
            return QStringLiteral("已使用");
        case kStateDeleted:
            return QString();
        default:
            return QStringLiteral("还有%1天过期").arg(kMostDaysShown);
    }
}
