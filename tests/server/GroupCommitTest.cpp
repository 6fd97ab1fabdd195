// Writes committed in groups: each answer after its commit, a failing write refused alone,
// a failed commit refusing every request of its group.

#include <QUrlQuery>

#include <map>

#include "ServerFixture.h"
#include "support/EventLoopWait.h"

namespace {

using Json = nlohmann::ordered_json;
using Engine = DatabaseLocation::Engine;

class GroupCommitTest : public ServerFixture {
protected:
    // A queue whose writer waits up to half a second for a group to fill, so that writes
    // submitted together share one transaction.
    void startQueue() {
        // start writes its failure into error, which the assertion below prints; refused is a
        // second out-flag of start that this fixture never checks.
        QString error;
        bool refused = false;
        queue = std::make_unique<CommitQueue>();
        // The 500 ms group wait is what lets every upload that uploadTogether submits before the
        // writer wakes end up in one group, and so in one transaction.
        ASSERT_TRUE(queue->start(DatabaseLocation::parse(database->location(), &error).value(), {},
                                 1, std::chrono::milliseconds(500), &error, &refused))
            << error.toStdString();
        // The service is used here only to prepare requests, so default settings are enough; the
        // writes themselves go through queue, not through a server.
        service = std::make_unique<BackupService>(ServiceSettings{});
    }

    // Makes the database fail an insert of the message text sms: at once (a statement
    // error), or only when the transaction commits (a deferred constraint).
    void poison(const QString& sms, bool atCommit) {
        // SQLite can abort from inside a trigger body with RAISE(ABORT), while PostgreSQL needs a
        // plpgsql function that the trigger then executes.
        const bool sqlite = engine() == Engine::SQLite;
        QStringList statements;
        // The foreign key on guard is checked only at commit, so inserting a row that names no
        // device passes as a statement and fails when the whole group commits.
        if (atCommit) {
            statements << QStringLiteral(
                "CREATE TABLE guard (sn TEXT REFERENCES devices (sn) DEFERRABLE INITIALLY "
                "DEFERRED)");
        }
        // At commit, the trigger's action is the insert into guard; the immediate case passes its
        // own raise in each branch below.
        const QString action =
            atCommit ? QStringLiteral("INSERT INTO guard VALUES ('nobody')") : QStringLiteral("%1");
        // The WHEN clause limits the trigger to the one poisoned text, so the other inserts of the
        // same group succeed.
        if (sqlite) {
            statements << QStringLiteral(
                              "CREATE TRIGGER poison AFTER INSERT ON deals WHEN "
                              "NEW.sms = '%1' BEGIN %2; END")
                              .arg(sms, atCommit
                                            ? action
                                            : QStringLiteral("SELECT RAISE(ABORT, 'poisoned')"));
        } else {
            // RETURN NEW lets rows with any other text through unchanged; the function must exist
            // before the trigger that executes it.
            statements << QStringLiteral(
                              "CREATE FUNCTION poison() RETURNS trigger AS $$ BEGIN IF NEW.sms = "
                              "'%1' THEN %2; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                              .arg(sms,
                                   atCommit ? action : QStringLiteral("RAISE EXCEPTION 'poisoned'"))
                       << QStringLiteral(
                              "CREATE TRIGGER poison AFTER INSERT ON deals FOR EACH ROW "
                              "EXECUTE FUNCTION poison()");
        }
        // The statements run in the order they were added: the guard table before the trigger that
        // inserts into it, and the function before its trigger.
        for (const QString& statement : statements) {
            ASSERT_TRUE(database->exec(statement)) << statement.toStdString();
        }
    }

    // Submits one upload per text, all at once, and gives their answers by text.
    std::map<QString, Json> uploadTogether(const QStringList& texts) {
        std::map<QString, Json> answers;
        // The callbacks are called by the queue rather than by this loop, so each one holds the
        // lock while it writes into answers.
        std::mutex mutex;
        for (const QString& text : texts) {
            ServiceRequest request;
            request.method = ServiceRequest::Method::Post;
            request.path = QStringLiteral("/fvandel.php");
            request.query = QUrlQuery(QStringLiteral("ac=addsms&sn=group-device"));
            request.body =
                QByteArray::fromStdString(Json::array({{{"sms", text.toStdString()}}}).dump());
            BackupService::Prepared prepared = service->prepare(request);
            // Only a request that prepare marks as a write belongs in the commit queue.
            EXPECT_TRUE(prepared.write);
            // answers and mutex are captured by reference, so waitIdle must return before they
            // leave scope; text is copied because the loop variable changes.
            queue->submit(std::move(prepared), [&, text](ServiceAnswer answer) {
                const std::lock_guard lock(mutex);
                answers[text] = answer.body;
            });
        }
        // All the uploads are submitted before this wait, so they reach the writer within one
        // group-wait window.
        queue->waitIdle();
        return answers;
    }
};

TEST_P(GroupCommitTest, AFailingWriteIsRefusedAloneAndTheRestOfItsGroupIsStored) {
    startQueue();
    poison(QStringLiteral("毒券"), false);
    const std::map<QString, Json> answers =
        uploadTogether({QStringLiteral("寅券 1"), QStringLiteral("毒券"), QStringLiteral("寅券 2"),
                        QStringLiteral("寅券 3")});
    // Four answers means no request of the group was dropped when its neighbour's statement
    // failed.
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers.at(QStringLiteral("毒券")), Json::parse(R"({"result":"err","errtype":9})"));
    QStringList stored;
    for (const QVariantMap& row : database->deals()) stored << row.value("sms").toString();
    // Sorted, because this test does not check the order in which rows are stored.
    stored.sort();
    EXPECT_EQ(stored, QStringList({QStringLiteral("寅券 1"), QStringLiteral("寅券 2"),
                                   QStringLiteral("寅券 3")}));
    // Each row's id must be the first id of the answer for its own text, so ids are not swapped
    // among the requests of one group.
    for (const QVariantMap& row : database->deals()) {
        const Json& answer = answers.at(row.value("sms").toString());
        EXPECT_EQ(answer.value("result", ""), "ok");
        EXPECT_EQ(answer["ids"][0]["id"], row.value("id").toString().toStdString());
    }
}

TEST_P(GroupCommitTest, AFailedCommitRefusesEveryRequestOfItsGroup) {
    startQueue();
    poison(QStringLiteral("晚券"), true);
    const std::map<QString, Json> answers = uploadTogether(
        {QStringLiteral("卯券 1"), QStringLiteral("晚券"), QStringLiteral("卯券 2")});
    // Every request of the group is answered, including the two whose own inserts were fine.
    ASSERT_EQ(answers.size(), 3u);
    for (const auto& [text, answer] : answers) {
        EXPECT_EQ(answer, Json::parse(R"({"result":"err","errtype":9})")) << text.toStdString();
    }
    // No rows at all: the good inserts were rolled back together with the poisoned one.
    EXPECT_TRUE(database->deals().empty());

    // The writer goes on: the next group commits.
    const std::map<QString, Json> later = uploadTogether({QStringLiteral("卯券 3")});
    // The trigger is still in place but matches only its own text, so this upload succeeding shows
    // that the writer survived the failed commit.
    EXPECT_EQ(later.at(QStringLiteral("卯券 3")).value("result", ""), "ok");
    EXPECT_EQ(database->deals().size(), 1u);
}

// Each test runs once per engine in kEngines, under the name engineName gives it.
INSTANTIATE_TEST_SUITE_P(Engines, GroupCommitTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
