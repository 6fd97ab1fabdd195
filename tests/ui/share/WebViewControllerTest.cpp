/*
 * Drives WebViewController against a local HttpFixture that answers every request with a small
 * page linking to /next, unless a test replaces the reply. It checks that the waiting indicator
 * sits at the top centre until the first load ends, whether that load succeeds or fails. It also
 * checks that each load raises and then lowers the application's network activity flag, that
 * leaving mid-load detaches the delegate and lowers the flag, and that the background is drawn
 * from three image slices. FlagWatch keeps the flag's history, and pageTargets drops the engine's
 * icon request.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/Application.h"
#include "platform/widgets/Image.h"
#include "platform/Paths.h"
#include "platform/widgets/Screen.h"
#include "platform/widgets/WebView.h"
#include "service/AddressRequestGenerater.h"
#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"
#include "ui/share/WebViewController.h"

namespace {

using testsupport::FixtureReply;
using testsupport::HttpFixture;
using testsupport::waitUntil;

// Watches the network activity flag: every change, in order.
class FlagWatch {
public:
    FlagWatch() {
        // The flag is lowered before connecting, so a flag left on by an earlier test is not
        // counted and changes starts empty.
        platform::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
        connection_ =
            QObject::connect(&platform::Application::sharedApplication(),
                             &platform::Application::networkActivityIndicatorVisibleChanged,
                             [this](bool visible) { changes.append(visible); });
    }
    // The lambda captures this while the application object lives on, so the connection must be
    // cut with the watch.
    ~FlagWatch() { QObject::disconnect(connection_); }

    bool on() const {
        return platform::Application::sharedApplication().isNetworkActivityIndicatorVisible();
    }

    QList<bool> changes;

private:
    QMetaObject::Connection connection_;
};

class WebViewControllerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        server.replyToAll(
            FixtureReply::answer("<html><body><a id=next href=\"/next\">next</a>"
                                 "</body></html>",
                                 200, "text/html; charset=utf-8"));
    }

    // Opens the screen on the page; the view loads when the screen is first shown.
    void open(const QString& address) {
        controller = std::make_unique<WebViewController>();
        // The request must be set before show(), since the view loads when the screen is first
        // shown.
        controller->setRequestObj(AddressRequestGenerater::getExternalRequest(address));
        controller->resize(320, 480);
        controller->show();
    }

    // The accessor turns null when the wait ends, though the widget may remain a child for a
    // while, as the check after the first load allows.
    bool indicatorGone() const { return controller->waitingIndicator() == nullptr; }

    // The targets of the requests for pages (the engine also asks for the site's icon).
    QList<QByteArray> pageTargets() const {
        QList<QByteArray> targets;
        for (const testsupport::RecordedRequest& request : server.requests()) {
            if (request.target != "/favicon.ico") targets.append(request.target);
        }
        return targets;
    }

    HttpFixture server;
    FlagWatch flag;
    std::unique_ptr<WebViewController> controller;
};

TEST_F(WebViewControllerTest, SpinsAtTheTopCentreUntilTheFirstPageHasLoaded) {
    open(server.baseAddress() + "/share?title=%E6%8E%A8%E8%8D%90");
    platform::ActivityIndicatorView* indicator = controller->waitingIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->style(), platform::ActivityIndicatorView::Style::Gray);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->y(), 10);
    // Centred horizontally: an indicator 20 wide would give x = (320 - 20) / 2 = 150.
    EXPECT_EQ(indicator->x(), (320 - indicator->width()) / 2);
    EXPECT_EQ(controller->webView()->delegate(), controller.get());

    ASSERT_TRUE(waitUntil([&] { return indicatorGone(); }));
    EXPECT_EQ(flag.changes, QList<bool>({true, false}));
    EXPECT_EQ(pageTargets(), QList<QByteArray>{"/share?title=%E6%8E%A8%E8%8D%90"});
    // The indicator may be released before its widget is deleted, so either no such child is left
    // already or none is left after waiting.
    EXPECT_TRUE(controller->findChildren<platform::ActivityIndicatorView*>().isEmpty() ||
                waitUntil([&] {
                    return controller->findChildren<platform::ActivityIndicatorView*>().isEmpty();
                }));
}

TEST_F(WebViewControllerTest, AFailedFirstLoadEndsTheWaitToo) {
    // Nothing listens on that port, so the load fails; the failure must still end the wait and
    // toggle the flag once.
    open(QStringLiteral("http://127.0.0.1:%1/").arg(HttpFixture::closedPort()));
    ASSERT_NE(controller->waitingIndicator(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return indicatorGone(); }));
    EXPECT_EQ(flag.changes, QList<bool>({true, false}));
}

TEST_F(WebViewControllerTest, LaterLoadsOnlyToggleTheNetworkFlag) {
    open(server.baseAddress() + "/first");
    // Both conditions are awaited so that no change from the first load leaks into the count
    // cleared next.
    ASSERT_TRUE(waitUntil([&] { return indicatorGone() && !flag.on(); }));
    flag.changes.clear();

    // The page itself moves on, as a share page does once its form is sent.
    controller->webView()->page()->runJavaScript("document.getElementById('next').click();");
    // Two targets means the first page and /next; two changes means on and then off for the second
    // load, which must not bring the indicator back even after the event loop runs.
    ASSERT_TRUE(waitUntil([&] { return pageTargets().size() == 2 && flag.changes.size() == 2; }));
    EXPECT_EQ(pageTargets().last(), "/next");
    EXPECT_EQ(flag.changes, QList<bool>({true, false}));
    EXPECT_TRUE(indicatorGone());
    testsupport::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_TRUE(controller->findChildren<platform::ActivityIndicatorView*>().isEmpty());
}

TEST_F(WebViewControllerTest, GoingAwayMidLoadDetachesStopsAndClearsTheFlag) {
    // A silent reply never answers, so the load stays open and the flag stays raised.
    server.replyToAll(FixtureReply::silent());
    open(server.baseAddress() + "/slow");
    ASSERT_TRUE(waitUntil([&] { return pageTargets().size() == 1 && flag.on(); }));
    const QPointer<platform::WebView> view = controller->webView();

    // resetWebView detaches the view and lowers the flag, but no load end reaches the controller,
    // so its indicator stays.
    controller->resetWebView();
    EXPECT_EQ(view->delegate(), nullptr);
    EXPECT_FALSE(flag.on());
    EXPECT_NE(controller->waitingIndicator(), nullptr);  // it heard of no end

    // Destroying the controller destroys its web view, and no late callback may raise the flag
    // again, even 100 ms later.
    controller.reset();
    EXPECT_TRUE(view.isNull());
    EXPECT_FALSE(flag.on());
    testsupport::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_FALSE(flag.on());
}

TEST_F(WebViewControllerTest, WithoutARequestNothingLoads) {
    controller = std::make_unique<WebViewController>();
    controller->resize(320, 480);
    controller->show();
    // Without setRequestObj, showing the screen must start no load: no flag change and no request
    // within 200 ms.
    testsupport::spinEventLoop(std::chrono::milliseconds(200));
    EXPECT_TRUE(flag.changes.isEmpty());
    EXPECT_TRUE(pageTargets().isEmpty());
}

}  // namespace

namespace {

// The three slices, stacked behind the page.
TEST(WebViewControllerBackground, IsComposedFromTheInformationAreaSlices) {
    QTemporaryDir resources;
    // Writes a solid 10×10 image under each slice name into a temporary resources directory; scale
    // 1 and an emptied image cache make the controller load these files.
    const auto write = [&](const char* name, QColor colour) {
        QImage slice(QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
        slice.fill(colour);
        ASSERT_TRUE(slice.save(QDir(resources.path()).filePath(QString::fromLatin1(name))));
    };
    write("Information_area_1.png", Qt::red);
    write("Information_area_2.png", Qt::green);
    write("Information_area_3.png", Qt::blue);
    platform::Paths::setResourcesDir(resources.path());
    platform::Screen::setScale(1);
    platform::Image::clearCache();

    WebViewController controller;
    controller.resize(320, 480);
    controller.loadViewIfNeeded();
    controller.webView()->hide();  // it covers the background
    // On a screen 480 tall, y 2 falls on the top slice, 240 on the middle one and 477 on the
    // bottom one.
    const QImage shot = controller.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 2), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(5, 240), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(5, 477), QColor(Qt::blue));

    // These global settings are put back so later tests do not read from the deleted directory.
    platform::Paths::setResourcesDir(QString());
    platform::Screen::setScale(std::nullopt);
    platform::Image::clearCache();
}

}  // namespace
