/*
 * Provides the AppFixture helpers. SetUp points the app's resource folder, clock and SMS parser at
 * test-controlled values once the server fixture is up, and TearDown undoes them before the server
 * fixture's own teardown. Tests import messages through the parser into the app's store, wait for
 * a transfer handler to finish, and look up the server's row for a deal by its message text.
 */
#include "AppFixture.h"

#include "platform/base/Clock.h"
#include "platform/Paths.h"
#include "store/DealDictionary.h"
#include "store/SingletonMOContext.h"
#include "support/EventLoopWait.h"

namespace {

// 2012-05-20 10:00 in Asia/Shanghai: the messages' dates lie ahead.
constexpr qint64 kNow = 1337479200;

}  // namespace

void AppFixture::SetUp() {
    ServerFixture::SetUp();
    // A skipped or failed base setup leaves the app-side settings untouched.
    if (IsSkipped() || HasFatalFailure()) return;
    platform::Paths::setResourcesDir(resourcesFolder.path());
    platform::Clock::setFixedNow(kNow);
    ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
    ParserSMS::setDebugOutput(nullptr);
}

void AppFixture::TearDown() {
    // Drops the shared store first so the next test opens a fresh one.
    SingletonMOContext::resetSingletonManager();
    platform::Clock::setFixedNow(std::nullopt);
    platform::Paths::setResourcesDir(QString());
    ServerFixture::TearDown();
}

QString AppFixture::message(int serial) {
    return QStringLiteral(
               "您购买的俏江南双人午市套餐，美团券号：%1，密码：9876，"
               "有效期至2012年6月30日。【美团网】")
        .arg(1234567890 + serial);
}

TuanData* AppFixture::importMessage(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const ParsedSMS parsed = ParserSMS::parse(utf8.constData());
    EXPECT_TRUE(parsed.recognized) << utf8.toStdString();
    EXPECT_TRUE(TuanData::addTuanData(makeDealDictionary(parsed, text, QStringLiteral("备注："))));
    return TuanData::getTuanData(text);
}

bool AppFixture::waitForEnd(ConnectionHandler* handler) {
    // The QPointer turns null when the handler is destroyed, so destruction marks the end of the
    // transfer; a null handler returns false at once.
    const QPointer<ConnectionHandler> watched(handler);
    return handler && testsupport::waitUntil([&] { return watched.isNull(); });
}

QVariantMap AppFixture::recordOf(const TuanData& deal) {
    for (const QVariantMap& row : database->deals()) {
        // Matched by message text; an empty map means no row has that text.
        if (row.value("sms").toString() == deal.tuanContent()) return row;
    }
    return {};
}
