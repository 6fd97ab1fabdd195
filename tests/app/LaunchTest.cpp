// The launch: the deal list at the root titled "vidi", push registration of every type,
// and the reload and upload that follow right after start.
#include "DealScreenFixture.h"
#include "app/MivoraManagerAppDelegate.h"
#include "platform/PushRegistry.h"
#include "store/DealDictionary.h"
#include "ui/list/MailViewController.h"

namespace {

using testsupport::FixtureReply;

class LaunchTest : public DealScreenFixture {};

TEST_F(LaunchTest, TheDealListIsTheFirstScreen) {
    ASSERT_TRUE(TuanData::addTuanData(makeDealDictionary(
        ParserSMS::parse(kMeituan.toUtf8().constData()), kMeituan, QStringLiteral("备注："))));
    fixture.replyToAll(FixtureReply::answer(R"({"result":"ok"})"));

    MivoraManagerAppDelegate delegate;
    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());

    ASSERT_NE(delegate.latest(), nullptr);
    ASSERT_NE(delegate.window(), nullptr);
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_EQ(delegate.window()->width(), 320);
    EXPECT_EQ(delegate.latest()->viewControllers().size(), 1);
    auto* list = qobject_cast<MailViewController*>(delegate.latest()->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("vidi"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->mailArray().size(), 1);
    EXPECT_EQ(platform::PushRegistry::registeredTypes(), 7);
    EXPECT_TRUE(logLines.contains(QStringLiteral("Registering for push notifications...")));

    // The unsent deal goes out right after start, without waiting for the push answer.
    ASSERT_TRUE(waitForRequests(1));
    bool uploaded = false;
    for (const auto& request : fixture.requests())
        uploaded |= request.target.startsWith("/fvandel.php?ac=addsms");
    EXPECT_TRUE(uploaded);
}

}  // namespace
