// Messages of the shapes today's platforms send, parsed with the keyword files we ship: each
// platform's message with its end date written in every common form must be recognised,
// with the platform's name and icon id and the right end date.

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "ParserFixture.h"
#include "parser/ParserEngine.h"
#include "parser/ParserSMS.h"
#include "platform/base/Clock.h"

namespace {

constexpr std::int64_t kDec2026 = 1797134400;  // 2026-12-13 12:00 +08:00

struct Platform {
    const char* storeName;  // the shop-file entry the message names
    const char* iconId;
    const char* message;  // "{DATE}" stands where the end date is written
};

const Platform kPlatforms[] = {
    {"美团", "01",
     "【美团】您购买的小龙坎火锅双人套餐，券码：3928 1102 7765，有效期至{DATE}，"
     "请在有效期内到店使用，详情查看美团App。"},
    {"大众点评", "02",
     "【大众点评】您已成功购买了绿茶餐厅4人餐，验证码：662039187721，"
     "有效期至{DATE}，祝您用餐愉快。"},
    {"抖音团购", "13",
     "【抖音团购】您购买的瑞幸咖啡生椰拿铁单人券已到账，券码：8372991022，"
     "有效期至{DATE}，请到店出示券码核销。"},
    {"抖音来客", "13",
     "【抖音来客】您购买的健身月卡体验课，核销码：5521003917，请于{DATE}前使用，过期自动退款。"},
    {"饿了么", "14",
     "【饿了么】您购买的喜茶多肉葡萄兑换券，兑换码：EL20261213A8，有效期至{DATE}，"
     "可在喜茶门店使用。"},
    {"携程旅行", "15",
     "【携程旅行】您购买的上海迪士尼乐园一日票，订单号：1128830021，"
     "使用日期{DATE}，请凭身份证入园。"},
    {"淘宝闪购", "16",
     "【淘宝闪购】您购买的肯德基全家桶套餐，券码：KFC88213021，有效期至{DATE}，"
     "到店出示券码即可。"},
    {"快手团购", "17",
     "【快手团购】您购买的海底捞单人自助火锅，券码：7730092215，有效期：{DATE}，"
     "节假日通用。"},
    {"口碑", "18",
     "【口碑】您购买的星巴克中杯拿铁券，券码：6010223781，有效期至{DATE}，请在有效期内使用。"},
    {"猫眼电影", "19",
     "【猫眼电影】您购买的电影票已出票，取票码：882103，有效期至{DATE}，"
     "请提前到影院自助机取票。"},
    {"淘票票", "20",
     "【淘票票】您购买的万达影城2D电影兑换券，兑换码：TP7781203，截止{DATE}，过期作废。"},
    {"高德地图", "21",
     "【高德地图】您购买的洗车套餐，券码：3390127716，有效期至{DATE}，到店出示使用。"},
    {"支付宝", "22",
     "【支付宝】您购买的麦当劳双人餐，券码：5502189903，有效期至{DATE}，请按时使用。"},
    {"拼多多", "23",
     "【拼多多】您购买的蜜雪冰城柠檬水兑换券，提货码：PDD66210，有效期至{DATE}，"
     "请及时使用。"},
    {"小红书", "24",
     "【小红书】您购买的美甲单色套餐，券码：9021883310，有效期至{DATE}，请提前预约。"},
    {"飞猪旅行", "25",
     "【飞猪旅行】您购买的西湖游船票，凭证码：FZ20261213，使用时间：{DATE}，请准时登船。"},
    {"去哪儿", "26",
     "【去哪儿旅行】您购买的酒店双人早餐券，订单号：7712038821，有效期至{DATE}，"
     "请在前台出示。"},
};

// The common ways of writing 31 January 2027. At a clock in December 2026 the date without
// a year is next year's: 31 January 2026 ended more than 183 days before.
const char* const kDateForms[] = {
    "2027年1月31日", "2027-01-31", "2027/01/31", "2027.01.31", "27年1月31日", "1月31日", "20270131",
};

std::string withDate(std::string message, const std::string& date) {
    message.replace(message.find("{DATE}"), 6, date);
    return message;
}

class TodaysMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::tzset();
        platform::Clock::setFixedNow(kDec2026);
        ParserSMS::setDebugOutput(nullptr);
        ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
    }
    void TearDown() override {
        ParserSMS::setResourceDirectory("");
        ParserSMS::setDebugOutput(stdout);
        platform::Clock::setFixedNow(std::nullopt);
    }
};

TEST_F(TodaysMessages, EveryPlatformWithEveryDateForm) {
    const std::int64_t jan31 = endOfDay(2027, 1, 31);
    for (const Platform& platform : kPlatforms) {
        for (const char* date : kDateForms) {
            const std::string text = withDate(platform.message, date);
            const ParsedSMS parsed = ParserSMS::parse(text.c_str());
            EXPECT_TRUE(parsed.recognized) << text;
            EXPECT_STREQ(parsed.storeName, platform.storeName) << text;
            EXPECT_STREQ(parsed.iconId, platform.iconId) << text;
            EXPECT_EQ(parsed.expire, jan31) << text;
            EXPECT_EQ(parsed.valid, 0) << text;
        }
    }
}

TEST_F(TodaysMessages, ChainsAreShopsWithoutIcon) {
    const std::string text =
        "您购买的瑞幸咖啡电子券已到账，券码：5520918830，有效期至2027-03-31，请到店使用。";
    const ParsedSMS parsed = ParserSMS::parse(text.c_str());
    EXPECT_TRUE(parsed.recognized);
    EXPECT_STREQ(parsed.storeName, "瑞幸咖啡");
    EXPECT_STREQ(parsed.iconId, "");
    EXPECT_EQ(parsed.expire, endOfDay(2027, 3, 31));
}

TEST_F(TodaysMessages, ARangeGivesStartAndEnd) {
    const std::string text =
        "【美团】您购买的西贝莜面村双人餐，券码：1029384756，"
        "有效期2026-12-01至2027-02-28，周末通用。";
    const ParsedSMS parsed = ParserSMS::parse(text.c_str());
    EXPECT_TRUE(parsed.recognized);
    EXPECT_EQ(parsed.valid, endOfDay(2026, 12, 1));
    EXPECT_EQ(parsed.expire, endOfDay(2027, 2, 28));
}

}  // namespace
