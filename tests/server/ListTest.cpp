// The list action as a restore uses it: pages through the app's own request builder and
// answer reader, the device's own records only, deleted ones left out.

#include "ServerFixture.h"
#include "service/AddressRequestGenerater.h"
#include "service/RecordPage.h"

namespace {

using Json = nlohmann::ordered_json;

class ListTest : public ServerFixture {
protected:
    // The ids come in the answer's order; an answer without "ids" gives an empty list.
    std::vector<std::string> uploadAll(const Json& deals) {
        const Reply reply = upload(deals);
        EXPECT_TRUE(reply.acceptedByApp()) << reply.bytes.toStdString();
        std::vector<std::string> ids;
        for (const Json& entry : reply.json().value("ids", Json::array())) {
            ids.push_back(entry.at("id").get<std::string>());
        }
        return ids;
    }

    // The request is built by the app's own generator for this device, asking for at most limit
    // records after the id in after; decode gives nullopt when the bytes are not a page.
    std::optional<RecordPage> page(const QString& after, int limit) {
        const Reply reply = perform(AddressRequestGenerater::getListRecordsRequest(
            AddressRequestGenerater::getDeviedID(), after, limit));
        EXPECT_TRUE(reply.answered);
        return RecordPage::decode(reply.bytes);
    }

    // Every page from the start; the pages' sizes in *sizes.
    std::vector<BackupRecord> everything(int limit, std::vector<std::size_t>* sizes = nullptr) {
        std::vector<BackupRecord> all;
        QString after = QStringLiteral("0");
        // The 1000-page cap ends the loop even if the server keeps handing back a next id.
        for (int pages = 0; pages < 1000; ++pages) {
            const std::optional<RecordPage> one = page(after, limit);
            if (!one) {
                ADD_FAILURE() << "a page was not readable";
                break;
            }
            if (sizes) sizes->push_back(one->records.size());
            all.insert(all.end(), one->records.begin(), one->records.end());
            // A page without next is the last one; otherwise its next id becomes the after of the
            // following request.
            if (!one->next) break;
            after = *one->next;
        }
        return all;
    }

    static std::vector<std::string> texts(const std::vector<BackupRecord>& records) {
        std::vector<std::string> out;
        for (const BackupRecord& record : records) out.push_back(record.sms.toStdString());
        return out;
    }
};

TEST_P(ListTest, PagesGiveEveryLiveRecordOnceInIdOrderWithItsFields) {
    startServer();
    Json deals = Json::array();
    for (int i = 0; i < 7; ++i) deals.push_back(deal("券" + std::to_string(i) + " 1234567"));
    deals[2]["usetime"] = 1337479200;
    // This element keeps only its text, so valid and memo come back as nullopt at all[3].
    deals[3] = {{"sms", "券3 1234567"}};  // nothing but the text
    const std::vector<std::string> ids = uploadAll(deals);
    ASSERT_EQ(ids.size(), 7u);
    // The record set to 20000 is the one missing from the listing below, while the one set to 1000
    // is still listed.
    ASSERT_TRUE(perform(AddressRequestGenerater::getChanageStateRequest(
                            QString::fromStdString(ids[4]), 20000))
                    .acceptedByApp());
    ASSERT_TRUE(perform(AddressRequestGenerater::getChanageStateRequest(
                            QString::fromStdString(ids[5]), 1000))
                    .acceptedByApp());

    std::vector<std::size_t> sizes;
    const std::vector<BackupRecord> all = everything(3, &sizes);
    // Six live records at three per page give exactly two pages: the second ends at the last
    // record, so it carries no next.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3}));
    EXPECT_EQ(texts(all), (std::vector<std::string>{"券0 1234567", "券1 1234567", "券2 1234567",
                                                    "券3 1234567", "券5 1234567", "券6 1234567"}));
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].recordId.toStdString(), ids[0]);
    EXPECT_EQ(all[0].valid, 0);
    EXPECT_EQ(all[0].expire, 1341071999);
    EXPECT_EQ(all[0].memo, QStringLiteral("备注："));
    EXPECT_EQ(all[0].storename, QStringLiteral("美团网"));
    EXPECT_EQ(all[0].usetime, std::nullopt);
    EXPECT_EQ(all[0].state, 100);
    EXPECT_EQ(all[2].usetime, 1337479200);
    EXPECT_EQ(all[2].state, 10000);
    EXPECT_EQ(all[3].valid, std::nullopt);
    EXPECT_EQ(all[3].memo, std::nullopt);
    // all[4] is the sixth upload: the indices shift by one because of the record that was left
    // out.
    EXPECT_EQ(all[4].state, 1000);

    // A page that ends exactly at the last record says nothing follows.
    const std::optional<RecordPage> whole = page(QStringLiteral("0"), 6);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->records.size(), 6u);
    EXPECT_EQ(whole->next, std::nullopt);
}

TEST_P(ListTest, ADeviceSeesOnlyItsOwnRecordsAndAnUnknownOneNone) {
    startServer();
    ASSERT_EQ(uploadAll(Json::array({deal("甲券 1111111"), deal("乙券 2222222")})).size(), 2u);

    becomeAnotherDevice();
    // A device the server has never seen gets an empty page with no next, not an error.
    const std::optional<RecordPage> stranger = page(QStringLiteral("0"), 100);
    ASSERT_TRUE(stranger);
    EXPECT_TRUE(stranger->records.empty());
    EXPECT_EQ(stranger->next, std::nullopt);
    // Asking made no device.
    EXPECT_EQ(database->devices().size(), 1u);

    // Once this device uploads, the listing shows only its own record and none of the first
    // device's.
    ASSERT_EQ(uploadAll(Json::array({deal("丙券 3333333")})).size(), 1u);
    EXPECT_EQ(texts(everything(100)), std::vector<std::string>{"丙券 3333333"});
}

TEST_P(ListTest, APageStopsAtItsByteBudgetButHoldsAtLeastOneRecord) {
    ServiceSettings settings;
    // A 2000-byte budget: the first page stops after one small record because the 3000-byte one
    // would pass it, the large record then fills a page alone, and the last two fit together,
    // giving the sizes {1, 1, 2}.
    settings.maxPageBytes = 2000;
    startServer(settings);
    const std::string large(3000, 'x');  // larger than a page by itself
    Json deals = Json::array({deal("小券 1"), deal(large), deal("小券 2"), deal("小券 3")});
    ASSERT_EQ(uploadAll(deals).size(), 4u);

    std::vector<std::size_t> sizes;
    const std::vector<BackupRecord> all = everything(100, &sizes);
    EXPECT_EQ(texts(all), (std::vector<std::string>{"小券 1", large, "小券 2", "小券 3"}));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 2}));
}

TEST_P(ListTest, BadPagingValuesAreRefused) {
    startServer();
    ASSERT_EQ(uploadAll(Json::array({deal("丁券 4444444")})).size(), 1u);
    const QByteArray list = "/fvandel.php?ac=listsms" + suffix();
    const struct {
        const char* name;
        QByteArray method;
        QByteArray query;
        int errtype;
        int status;
    } cases[] = {
        {"limit 0", "GET", "&limit=0", 15, 400},
        {"limit above the page size", "GET", "&limit=501", 15, 400},
        {"limit not a number", "GET", "&limit=ten", 15, 400},
        {"limit twice", "GET", "&limit=1&limit=2", 15, 400},
        {"after negative", "GET", "&after=-1", 15, 400},
        {"after past 18 digits", "GET", "&after=1234567890123456789", 15, 400},
        {"as POST", "POST", "", 11, 405},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RawReply reply = raw(c.method, list + c.query);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.json, Json({{"result", "err"}, {"errtype", c.errtype}}));
    }
    // Neither value is needed.
    const RawReply plain = raw("GET", list);
    // With neither limit nor after, the first page holds the one stored record.
    EXPECT_EQ(plain.status, 200);
    EXPECT_EQ(plain.json["records"].size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
