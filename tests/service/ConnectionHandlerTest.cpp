/*
 * Drives ConnectionHandler and its identifier-carrying subclass against the local HTTP fixture
 * from TransferTest. Each test creates a handler with new, registers for its finish and fail
 * notifications through observe(), starts one transfer and waits for the recorded outcome. The
 * cases fix the method, target and bytes sent, the keys of the finish payload for each kind of
 * transfer, that HTTP error statuses still finish, the size and time limits, failure when the
 * access manager is deleted, and that a handler is destroyed after its transfer ends, taking its
 * observers with it. Handlers are held through QPointer wherever the test must see that
 * destruction happen.
 */
#include <QPointer>
#include <QStringList>

#include <algorithm>

#include "TransferTest.h"
#include "platform/Application.h"
#include "service/ConnectionHandlerWithIdentifier.h"
#include "support/LogCapture.h"

namespace {

using ARG = AddressRequestGenerater;
using testsupport::FixtureReply;
using namespace std::chrono_literals;

// The fixture, observe(), waitForEnd() and suffix() all come from TransferTest; this subclass only
// names the suite.
class ConnectionHandlerTest : public TransferTest {};

// performConnection always sends a GET with no body, even for actions that change state on the
// server; only path and query are compared because the host is the fixture's.
TEST_F(ConnectionHandlerTest, ReadOnlyActionsGoOutAsGetsOfTheirAddress) {
    struct Case {
        QNetworkRequest request;
        QByteArray target;
    };
    const Case cases[] = {
        {ARG::getActiveApplicationRequest(QString()), "/fvandel.php?ac=active&pnid=" + suffix()},
        {ARG::getActiveApplicationRequest("0f1e%202d3c"),
         "/fvandel.php?ac=active&pnid=0f1e%202d3c" + suffix()},
        {ARG::getMarkUsedRequest("81", 10000),
         "/fvandel.php?ac=usesms&id=81&state=10000" + suffix()},
        {ARG::getChanageStateRequest("81", 0), "/fvandel.php?ac=modstate&id=81&state=0" + suffix()},
        {ARG::getChanageStateRequest("81", -1),
         "/fvandel.php?ac=modstate&id=81&state=-1" + suffix()},
    };
    for (const Case& c : cases) {
        // The fixture keeps every request across loop passes, so the count is taken before each
        // case and the new request is the last one.
        const qsizetype before = fixture.requests().size();
        auto* handler = new ConnectionHandler;
        const auto outcome = observe(handler);
        handler->performConnection(c.request);
        ASSERT_TRUE(waitForEnd(*outcome)) << c.target.toStdString();
        ASSERT_EQ(fixture.requests().size(), before + 1);
        const testsupport::RecordedRequest& got = fixture.requests().last();
        EXPECT_EQ(got.method, "GET");
        EXPECT_EQ(got.target, c.target);
        EXPECT_TRUE(got.body.isEmpty());
    }
}

// Content-Type must be exactly "file", sent once, and Content-Length must count bytes, not
// characters: each Chinese character here is three UTF-8 bytes. The body is compared byte for
// byte, so any re-encoding of the JSON would fail.
TEST_F(ConnectionHandlerTest, UploadIsAPostOfTheExactBytesTypedFile) {
    // Chinese text, quotation marks and a backslash, as the JSON writer gives them.
    const QByteArray body =
        R"([{"sms":"【美团】\"双人套餐\" 券号:1234 5678\\n","valid":1700000000,)"
        R"("expire":1700150399,"memo":"","storename":"小肥羊","usetime":0}])";
    auto* handler = new ConnectionHandler;
    const auto outcome = observe(handler);
    handler->performUploadConnection(ARG::getAddRecordRequest(), body);
    ASSERT_TRUE(waitForEnd(*outcome));

    ASSERT_EQ(fixture.requests().size(), 1);
    const testsupport::RecordedRequest& got = fixture.requests().first();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/fvandel.php?ac=addsms" + suffix());
    EXPECT_EQ(got.headerCount("Content-Type"), 1);
    EXPECT_EQ(got.header("Content-Type"), QByteArray("file"));
    EXPECT_EQ(got.headerCount("Content-Length"), 1);
    EXPECT_EQ(got.header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_EQ(got.body, body);
}

// Even an empty upload states its length explicitly as "0".
TEST_F(ConnectionHandlerTest, EmptyUploadSaysContentLengthZero) {
    auto* handler = new ConnectionHandler;
    const auto outcome = observe(handler);
    handler->performUploadConnection(ARG::getAddRecordRequest(), QByteArray());
    ASSERT_TRUE(waitForEnd(*outcome));
    ASSERT_EQ(fixture.requests().size(), 1);
    EXPECT_EQ(fixture.requests().first().method, "POST");
    EXPECT_EQ(fixture.requests().first().header("Content-Length"), QByteArray("0"));
    EXPECT_TRUE(fixture.requests().first().body.isEmpty());
}

// Uploads carry no instance and no request entry, and the identifier subclass adds one key; each
// expected list is alphabetical because the actual keys are sorted before comparing.
TEST_F(ConnectionHandlerTest, FinishPayloadHoldsTheKeysOfItsKindOfTransfer) {
    struct Case {
        const char* name;
        bool withIdentifier;
        bool upload;
        QStringList keys;  // sorted
    };
    const Case cases[] = {
        {"plain",
         false,
         false,
         {"CONNECTION_HANDLER_INSTANCE", "CONNECTION_HANDLER_REQUEST",
          "CONNECTION_HANDLER_STATUS_CODE", "ConnectionHandlerReceivedData"}},
        {"plain with identifier",
         true,
         false,
         {"CONNECTION_HANDLER_IDENTIFIER", "CONNECTION_HANDLER_INSTANCE",
          "CONNECTION_HANDLER_REQUEST", "CONNECTION_HANDLER_STATUS_CODE",
          "ConnectionHandlerReceivedData"}},
        {"upload",
         false,
         true,
         {"CONNECTION_HANDLER_STATUS_CODE", "ConnectionHandlerReceivedData"}},
        {"upload with identifier",
         true,
         true,
         {"CONNECTION_HANDLER_IDENTIFIER", "CONNECTION_HANDLER_STATUS_CODE",
          "ConnectionHandlerReceivedData"}},
    };
    // One answer serves all four cases, so every payload must carry the same received bytes.
    fixture.replyToAll(FixtureReply::answer(R"({"result":"ok"})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionHandler* handler = nullptr;
        if (c.withIdentifier) {
            auto* withId = new ConnectionHandlerWithIdentifier;
            withId->setIdentifier(QStringLiteral("the deal's text"));
            handler = withId;
        } else {
            handler = new ConnectionHandler;
        }
        const auto outcome = observe(handler);
        const QNetworkRequest request = ARG::getAddRecordRequest();
        if (c.upload) {
            handler->performUploadConnection(request, "[]");
        } else {
            handler->performConnection(request);
        }
        ASSERT_TRUE(waitForEnd(*outcome));
        ASSERT_EQ(outcome->finishes, 1);
        const QVariantMap& payload = outcome->notification.userInfo;
        QStringList keys = payload.keys();
        keys.sort();
        EXPECT_EQ(keys, c.keys);
        // The notification's object is the handler itself, which is what observe() filters on.
        EXPECT_EQ(outcome->notification.object, handler);
        EXPECT_EQ(payload.value(ConnectionHandler::kReceivedData).toByteArray(),
                  QByteArray(R"({"result":"ok"})"));
        if (c.withIdentifier) {
            EXPECT_EQ(payload.value(ConnectionHandler::kIdentifier).toString(),
                      QStringLiteral("the deal's text"));
        }
        if (!c.upload) {
            EXPECT_EQ(payload.value(ConnectionHandler::kInstance).value<QObject*>(), handler);
            EXPECT_EQ(payload.value(ConnectionHandler::kRequest).value<QNetworkRequest>().url(),
                      request.url());
        }
    }
}

// An HTTP error status is no failure: the handler still posts finish, with the body and the status
// code in the payload.
TEST_F(ConnectionHandlerTest, AnswerWithAnErrorStatusStillCompletesWithItsBytes) {
    for (const int status : {404, 500, 503}) {
        fixture.replyToAll(FixtureReply::answer("not here", status, "text/plain"));
        auto* handler = new ConnectionHandler;
        const auto outcome = observe(handler);
        handler->performConnection(ARG::getMarkUsedRequest("1", 10000));
        ASSERT_TRUE(waitForEnd(*outcome)) << status;
        EXPECT_EQ(outcome->finishes, 1) << status;
        EXPECT_EQ(
            outcome->notification.userInfo.value(ConnectionHandler::kReceivedData).toByteArray(),
            QByteArray("not here"))
            << status;
        EXPECT_EQ(outcome->notification.userInfo.value(ConnectionHandler::kStatusCode).toInt(),
                  status);
    }
}

// The "begin::" prefix lets a lost or shifted start of a 300000-byte answer show up as a mismatch;
// an empty answer must still be a QByteArray value, not an empty QVariant.
TEST_F(ConnectionHandlerTest, LargeAnswerArrivesWholeAndEmptyAnswerAsEmptyBytes) {
    QByteArray large(300000, 'x');
    large.replace(0, 7, "begin::");
    for (const QByteArray& body : {large, QByteArray()}) {
        fixture.replyToAll(FixtureReply::answer(body));
        auto* handler = new ConnectionHandler;
        const auto outcome = observe(handler);
        handler->performConnection(ARG::getMarkUsedRequest("1", 10000));
        ASSERT_TRUE(waitForEnd(*outcome));
        ASSERT_EQ(outcome->finishes, 1);
        const QVariant data =
            outcome->notification.userInfo.value(ConnectionHandler::kReceivedData);
        ASSERT_EQ(data.typeId(), QMetaType::QByteArray);
        EXPECT_EQ(data.toByteArray(), body);
    }
}

TEST_F(ConnectionHandlerTest, TransferWithoutAnAnswerFails) {
    // A short deadline makes the silent server fail within 300 ms instead of the default wait.
    ConnectionHandler::setTransferTimeout(300ms);
    testsupport::HttpFixture silent;
    silent.replyToAll(FixtureReply::silent());
    testsupport::HttpFixture closing;
    closing.replyToAll(FixtureReply::close());
    struct Case {
        const char* name;
        QString base;
    };
    const Case cases[] = {
        {"nothing listens",
         QStringLiteral("http://127.0.0.1:%1").arg(testsupport::HttpFixture::closedPort())},
        {"server closes the connection", closing.baseAddress()},
        {"server never answers", silent.baseAddress()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ARG::setHostAddress(c.base);
        // Switched on before each case, so finding it off afterwards shows the failure path turned
        // it off.
        platform::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
        QPointer<ConnectionHandler> handler = new ConnectionHandlerWithIdentifier;
        const auto outcome = observe(handler);
        handler->performConnection(ARG::getMarkUsedRequest("1", 10000));
        ASSERT_TRUE(waitForEnd(*outcome));
        EXPECT_EQ(outcome->fails, 1);
        EXPECT_EQ(outcome->finishes, 0);
        EXPECT_TRUE(outcome->notification.userInfo.isEmpty());
        EXPECT_FALSE(
            platform::Application::sharedApplication().isNetworkActivityIndicatorVisible());
        EXPECT_TRUE(testsupport::waitUntil([&] { return handler.isNull(); }));
    }
    // The silent server did receive the request, so its case failed through the deadline, not
    // through a refused connection.
    EXPECT_GE(silent.requests().size(), 1);
}

// Each case has two possible stops; the word in the log shows which one acted. With a 600 s
// deadline only the size limit can end the flood; a byte every 20 ms keeps the trickle from ever
// going idle, so only the 1 s deadline ends it.
TEST_F(ConnectionHandlerTest, AnswerOverTheSizeLimitOrPastTheDeadlineIsCutOff) {
    struct Case {
        const char* name;
        FixtureReply reply;
        std::chrono::milliseconds deadline;
        const char* logged;
    };
    const Case cases[] = {
        // Far more than the limit would arrive within the deadline: only the size stops it.
        {"endless flood", FixtureReply::endless(QByteArray(64 * 1024, 'x')), 600s, "larger"},
        // A byte at a time, steadily: the transfer is never idle, only the deadline ends it.
        {"endless trickle", FixtureReply::endless("x", 20ms), 1s, "deadline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.replyToAll(c.reply);
        ConnectionHandler::setTransferTimeout(c.deadline);
        testsupport::LogCapture log;
        auto* handler = new ConnectionHandler;
        const auto outcome = observe(handler);
        handler->performConnection(ARG::getMarkUsedRequest("1", 10000));
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->ended(); }, 120s));
        EXPECT_EQ(outcome->fails, 1);
        EXPECT_EQ(outcome->finishes, 0);
        const auto& lines = log.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(c.logged) != std::string::npos;
        }));
    }
}

// Exactly kMaxAnswerBytes still finishes whole: only bytes beyond the limit trigger the cut.
TEST_F(ConnectionHandlerTest, AnswerOfExactlyTheLimitArrivesWhole) {
    const QByteArray body(ConnectionHandler::kMaxAnswerBytes, 'y');
    fixture.replyToAll(FixtureReply::answer(body));
    auto* handler = new ConnectionHandler;
    const auto outcome = observe(handler);
    handler->performConnection(ARG::getMarkUsedRequest("1", 10000));
    ASSERT_TRUE(waitForEnd(*outcome));
    ASSERT_EQ(outcome->finishes, 1);
    EXPECT_EQ(outcome->notification.userInfo.value(ConnectionHandler::kReceivedData)
                  .toByteArray()
                  .size(),
              body.size());
}

// The request must reach the fixture first so a transfer is in flight; the fail is already counted
// right after the delete, with no waiting, so it is posted while the manager is being destroyed.
TEST_F(ConnectionHandlerTest, TransferEndsInFailureWhenItsAccessManagerGoesAway) {
    fixture.replyToAll(FixtureReply::silent());
    auto* ownManager = new QNetworkAccessManager;
    ownManager->setProxy(QNetworkProxy::NoProxy);
    QPointer<ConnectionHandler> handler = new ConnectionHandler(ownManager);
    const auto outcome = observe(handler);
    handler->performConnection(ARG::getMarkUsedRequest("1", 10000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return fixture.requests().size() == 1; }));
    delete ownManager;
    EXPECT_EQ(outcome->fails, 1);
    EXPECT_EQ(outcome->finishes, 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return handler.isNull(); }));
}

// Success also turns the activity indicator off, not only failure.
TEST_F(ConnectionHandlerTest, CompletedTransferSwitchesTheActivityIndicatorOff) {
    platform::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
    auto* handler = new ConnectionHandler;
    const auto outcome = observe(handler);
    handler->performConnection(ARG::getMarkUsedRequest("1", 10000));
    ASSERT_TRUE(waitForEnd(*outcome));
    EXPECT_EQ(outcome->finishes, 1);
    EXPECT_FALSE(platform::Application::sharedApplication().isNetworkActivityIndicatorVisible());
}

// An empty, scheme-less, ftp or file URL never reaches the network: exactly one error line is
// logged, no notification follows even after 100 ms of event processing, and the handler is still
// destroyed.
TEST_F(ConnectionHandlerTest, TransferThatCannotStartIsOnlyLogged) {
    const QNetworkRequest requests[] = {
        QNetworkRequest(QUrl()),
        QNetworkRequest(QUrl(QStringLiteral("not an address"))),
        QNetworkRequest(QUrl(QStringLiteral("ftp://127.0.0.1/file"))),
        QNetworkRequest(QUrl(QStringLiteral("file:///etc/hostname"))),
    };
    for (const QNetworkRequest& request : requests) {
        SCOPED_TRACE(request.url().toString().toStdString());
        testsupport::LogCapture log;
        QPointer<ConnectionHandler> handler = new ConnectionHandler;
        const auto outcome = observe(handler);
        handler->performUploadConnection(request, "[]");
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"ERROR: FAILD TO CREATE NSURLConnection!!!"});
        EXPECT_TRUE(testsupport::waitUntil([&] { return handler.isNull(); }));
        testsupport::spinEventLoop(100ms);
        EXPECT_FALSE(outcome->ended());
    }
    EXPECT_TRUE(fixture.requests().isEmpty());
}

// A second start on a handler whose transfer is running is refused with the error line and sends
// nothing, so the fixture sees one request and the observer one finish.
TEST_F(ConnectionHandlerTest, HandlerServesOneTransferOnly) {
    fixture.replyToAll(FixtureReply::answer("once"));
    auto* handler = new ConnectionHandler;
    const auto outcome = observe(handler);
    handler->performConnection(ARG::getMarkUsedRequest("1", 10000));
    {
        testsupport::LogCapture log;
        handler->performConnection(ARG::getMarkUsedRequest("2", 10000));
        EXPECT_TRUE(log.hasLine("ERROR: FAILD TO CREATE NSURLConnection!!!"));
    }
    ASSERT_TRUE(waitForEnd(*outcome));
    testsupport::spinEventLoop(100ms);
    EXPECT_EQ(outcome->finishes, 1);
    EXPECT_EQ(fixture.requests().size(), 1);
}

// The raw address is kept so an observer can still be registered for it and a post made to it
// after the handler is gone. Reading receivedData() inside the delivery shows the handler lives
// until its notifications are delivered. Posting to the reused address afterwards must not raise
// the count, so observers of a destroyed handler are removed along with it.
TEST_F(ConnectionHandlerTest, HandlerGoesAwayAfterItsEndAndTakesItsObservationsAlong) {
    QPointer<ConnectionHandler> handler = new ConnectionHandlerWithIdentifier;
    const void* const address = handler.data();
    const auto outcome = observe(handler);
    std::optional<QByteArray> dataDuringDelivery;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ConnectionHandler::kFinishLoading, address,
        [&](const platform::Notification&) { dataDuringDelivery = handler->receivedData(); });
    fixture.replyToAll(FixtureReply::answer("bytes"));
    handler->performConnection(ARG::getMarkUsedRequest("1", 10000));

    ASSERT_TRUE(waitForEnd(*outcome));
    EXPECT_EQ(dataDuringDelivery, QByteArray("bytes"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return handler.isNull(); }));

    // A later sender at the same address must not reach the spent transfer's observers.
    platform::NotificationCenter::defaultCenter().postNotification(
        ConnectionHandler::kFinishLoading, address);
    EXPECT_EQ(outcome->finishes, 1);
}

// Both requests are held unanswered until both arrived, then answered in reverse order, so each
// handler must match its own reply rather than the order of arrival; the "&" in "id=111&" ends the
// id so the match is exact.
TEST_F(ConnectionHandlerTest, TwoHandlersAtOnceEachHearOnlyTheirOwnAnswer) {
    fixture.replyToAll(FixtureReply::silent());
    auto* first = new ConnectionHandlerWithIdentifier;
    auto* second = new ConnectionHandlerWithIdentifier;
    first->setIdentifier(QStringLiteral("first"));
    second->setIdentifier(QStringLiteral("second"));
    const auto heardByFirst = observe(first);
    const auto heardBySecond = observe(second);
    first->performConnection(ARG::getMarkUsedRequest("111", 10000));
    second->performConnection(ARG::getMarkUsedRequest("222", 10000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return fixture.requests().size() == 2; }));

    // Answer in the reverse order of arrival, each with the id it was asked about.
    for (int i = 1; i >= 0; --i) {
        const bool aboutFirst = fixture.requests()[i].target.contains("id=111&");
        ASSERT_TRUE(fixture.answerLater(i, FixtureReply::answer(aboutFirst ? "111" : "222")));
    }
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return heardByFirst->ended() && heardBySecond->ended(); }));

    EXPECT_EQ(heardByFirst->finishes, 1);
    EXPECT_EQ(heardBySecond->finishes, 1);
    const QVariantMap& a = heardByFirst->notification.userInfo;
    const QVariantMap& b = heardBySecond->notification.userInfo;
    EXPECT_EQ(a.value(ConnectionHandler::kReceivedData).toByteArray(), QByteArray("111"));
    EXPECT_EQ(a.value(ConnectionHandler::kIdentifier).toString(), QStringLiteral("first"));
    EXPECT_EQ(b.value(ConnectionHandler::kReceivedData).toByteArray(), QByteArray("222"));
    EXPECT_EQ(b.value(ConnectionHandler::kIdentifier).toString(), QStringLiteral("second"));
}

}  // namespace
