/*
 * Seeds the store the screenshots read. It fixes the clock at kNow, points the SMS parser at the
 * resources and writes the launch counter. It then stores each sample whose text is not stored
 * yet, applying its follow-up and marking it synchronized. End dates come from kNow rather than
 * today, so every run shows the same lists.
 */
#include "app/screens/SampleDeals.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <nlohmann/json.hpp>

#include "parser/ParserSMS.h"
#include "platform/base/Clock.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "store/DealDictionary.h"
#include "store/TuanData.h"
#include "ui/list/MailViewController.h"

namespace {

// What seed() does to a sample right after storing it.
enum class Then { Keep, CancelReminder, Use };

struct Sample {
    const char* text;
    int daysLeft;  // end of validity, in days from today; negative: past
    const char* memo;
    Then then;
};

const Sample kSamples[] = {
    {"您购买的俏江南双人精致午市套餐，美团券号：1234567890，密码：9876，有效期至2012年5月23日，"
     "请在有效期内使用。【美团网】",
     3, "备注：和妈妈周末去", Then::Keep},
    {"【大众点评团】您已成功购买金钱豹自助餐1份，验证码：582133901276，有效期至2012-05-20，"
     "详询4008-205-527。",
     0, "备注：", Then::Keep},
    {"尊敬的用户，您购买的万达影城2D电影票1张，序列号：LS20120518A7 密码：663201，"
     "有效期至2012/06/15，详见 http://www.lashou.com [拉手网]",
     26, "备注：", Then::Keep},
    {"【糯米网】您的必胜客100元代金券，券号：883920014455，有效期至2012年7月31日。", 72,
     "备注：同事生日聚餐用", Then::CancelReminder},
    {"【窝窝团】真功夫单人套餐，券号：20120401778，有效期至2012年5月10日。", -10, "备注：",
     Then::Keep},
    {"【美团网】海底捞4人套餐，美团券号：5566778899，密码：1122，有效期至2012年8月31日。", 103,
     "备注：已和朋友吃过", Then::Use},
};

// Takes the date of kNow in the local time zone, adds days and returns 23:59:59 of that day. For
// example, days 3 gives 23:59:59 three days after kNow's date, and -10 gives ten days before it.
qint64 endOfDay(int days) {
    const QDate day = QDateTime::fromSecsSinceEpoch(SampleDeals::kNow).date().addDays(days);
    return QDateTime(day, QTime(23, 59, 59)).toSecsSinceEpoch();
}

}  // namespace

void SampleDeals::seed() {
    // Fixed before anything is stored.
    platform::Clock::setFixedNow(kNow);
    ParserSMS::setResourceDirectory(platform::Paths::resourcesDir().toStdString());
    ParserSMS::setDebugOutput(nullptr);
    // Past the loads that ask for a recommendation or show the empty-list hint.
    platform::PropertyList::writeDictionary(
        MailViewController::counterFilePath(),
        {{QLatin1String(MailViewController::kCounterKey), QStringLiteral("100")}});
    for (const Sample& sample : kSamples) {
        const QString text = QString::fromUtf8(sample.text);
        // Already stored samples are left as they are, so seeding the same folder twice keeps one
        // copy of each deal and any change made to it.
        if (TuanData::getTuanData(text)) continue;
        add(sample.text, sample.daysLeft, sample.memo);
        if (sample.then == Then::CancelReminder) TuanData::setReminder(text, true);
        if (sample.then == Then::Use) TuanData::markAsUsed(text, true);
        // Applied to every sample, changed ones included.
        TuanData::markSynchronized(text);
    }
}

void SampleDeals::add(const char* text, int daysLeft, const char* memo) {
    nlohmann::ordered_json deal = makeDealDictionary(
        ParserSMS::parse(text), QString::fromUtf8(text), QString::fromUtf8(memo));
    deal["valid"] = 0;
    // Replaces any end date taken from the parsed text with one relative to kNow.
    deal["expire"] = endOfDay(daysLeft);
    TuanData::addTuanData(deal);
}

TuanData* SampleDeals::dealWithMemo() {
    // Relies on the first sample being the one with a memo, and on seed() having run; otherwise
    // the result is null.
    return TuanData::getTuanData(QString::fromUtf8(kSamples[0].text));
}

const char* SampleDeals::newMessage() {
    return "【拉手网】您购买的星巴克中杯饮品两杯，序列号：LS88231 "
           "密码：5521，有效期至2012年6月10日。";
}
