// Uploads in batches: their sizes, the split of a refused batch down to the deal the service
// refuses, and where an upload stops. The loopback fixture plays the service.

#include <QJsonArray>
#include <QJsonDocument>

#include "SyncFixture.h"
#include "store/BatchUpload.h"

namespace {

using testsupport::FixtureReply;

constexpr qint64 kServiceLimit = 1024 * 1024;

class BatchUploadTest : public SyncFixture {
protected:
    struct Result {
        BatchUpload::Outcome outcome;
        int sent;
        QList<TuanData*> refused;
    };

    // One upload of the unsynchronised deals, run to its end.
    static Result upload(int maxDeals = BatchUpload::kMaxDeals,
                         qint64 maxBytes = BatchUpload::kMaxBytes) {
        BatchUpload upload(TuanData::getUnsynchronizedList(), maxDeals, maxBytes);
        bool finished = false;
        QObject::connect(&upload, &BatchUpload::finished, [&finished] { finished = true; });
        upload.start();
        EXPECT_TRUE(testsupport::waitUntil([&] { return finished; }));
        return {upload.outcome(), upload.sent(), upload.refused()};
    }

    // How many deals each request carried, in order.
    std::vector<int> dealsPerRequest() const {
        std::vector<int> counts;
        for (const testsupport::RecordedRequest& request : fixture.requests()) {
            counts.push_back(int(QJsonDocument::fromJson(request.body).array().size()));
        }
        return counts;
    }

    static void addDeals(const QStringList& texts) {
        for (const QString& text : texts) addDeal(text, endOfDay(3));
    }
};

TEST_F(BatchUploadTest, BatchesAreBoundByCountAndByBytes) {
    const QString small = QStringLiteral("small");
    const QString big = QStringLiteral("big ").repeated(100);  // about 400 bytes
    struct Case {
        const char* name;
        QStringList texts;
        int maxDeals;
        qint64 maxBytes;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"by count", {"1", "2", "3", "4", "5", "6", "7"}, 3, kServiceLimit, {3, 3, 1}},
        // Each small deal's upload form is about 90 bytes: two fit in 200, three do not.
        {"by bytes", {"1", "2", "3", "4", "5"}, 100, 200, {2, 2, 1}},
        {"a deal over the byte bound goes alone", {small, big, small + "2"}, 100, 200, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        QDir(dataDir.path()).removeRecursively();
        const qsizetype before = fixture.requests().size();
        fixture.setScript(testsupport::uploadService(kServiceLimit));
        addDeals(c.texts);

        const Result result = upload(c.maxDeals, c.maxBytes);
        EXPECT_EQ(result.outcome, BatchUpload::Outcome::kDone);
        EXPECT_EQ(result.sent, c.texts.size());
        std::vector<int> counts = dealsPerRequest();
        counts.erase(counts.begin(), counts.begin() + before);
        EXPECT_EQ(counts, c.expected);
        EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
        for (const QString& text : c.texts) EXPECT_TRUE(deal(text)->recordid().has_value());
    }
}

TEST_F(BatchUploadTest, ARefusedBatchIsSplitUntilTheDealTheServiceRefusesIsFound) {
    addDeals({"1", "2", "3", "POISON", "5", "6", "7", "8"});
    fixture.setScript(testsupport::uploadService(kServiceLimit, "POISON"));

    const Result result = upload();
    EXPECT_EQ(result.outcome, BatchUpload::Outcome::kDone);
    TuanData* poisoned = deal("POISON");
    EXPECT_EQ(result.refused, QList<TuanData*>{poisoned});
    EXPECT_EQ(contents(TuanData::getUnsynchronizedList()), QStringList{"POISON"});
    EXPECT_TRUE(poisoned->refused());
    // Halves first: 8; its first 4; their 2 and 2; the deal alone and its neighbour; the
    // last 4, which never held it.
    EXPECT_EQ(dealsPerRequest(), (std::vector<int>{8, 4, 2, 2, 1, 1, 4}));

    // Refused is kept: the next upload leaves the deal alone ...
    reopen();
    const Result again = upload();
    EXPECT_EQ(again.sent, 0);
    EXPECT_EQ(fixture.requests().size(), 7);
    EXPECT_TRUE(deal("POISON")->refused());
    // ... until the user changes it.
    ASSERT_TRUE(TuanData::addComments(QStringLiteral("备注：edited"), QStringLiteral("POISON")));
    EXPECT_FALSE(deal("POISON")->refused());
    const Result changed = upload();
    EXPECT_EQ(changed.sent, 1);
    EXPECT_EQ(fixture.requests().size(), 8);
    EXPECT_TRUE(deal("POISON")->refused());
}

TEST_F(BatchUploadTest, AnUploadStopsAtTheFirstTransferThatIsNotAnsweredOrNotTaken) {
    struct Case {
        const char* name;
        FixtureReply reply;
        BatchUpload::Outcome outcome;
    };
    const Case cases[] = {
        {"connection closed", FixtureReply::close(), BatchUpload::Outcome::kNoService},
        {"database failed", FixtureReply::answer(R"({"result":"err","errtype":9})", 500),
         BatchUpload::Outcome::kServiceFailed},
        {"bad device id", FixtureReply::answer(R"({"result":"err","errtype":2})", 400),
         BatchUpload::Outcome::kServiceFailed},
        {"not the service", FixtureReply::answer("<html>", 502, "text/html"),
         BatchUpload::Outcome::kServiceFailed},
    };
    addDeals({"1", "2", "3", "4"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = fixture.requests().size();
        fixture.replyToAll(c.reply);
        const Result result = upload(2);
        EXPECT_EQ(result.outcome, c.outcome);
        // Only the first batch went out (Qt may send it twice on a closed connection).
        ASSERT_GT(fixture.requests().size(), before);
        for (qsizetype i = before; i < fixture.requests().size(); ++i) {
            EXPECT_EQ(fixture.requests()[i].body, fixture.requests()[before].body);
        }
        EXPECT_EQ(dealsPerRequest()[before], 2);
        EXPECT_TRUE(result.refused.isEmpty());
        EXPECT_EQ(TuanData::getUnsynchronizedList().size(), 4);
        for (const TuanData* d : TuanData::getUnsynchronizedList()) EXPECT_FALSE(d->refused());
    }
}

}  // namespace
