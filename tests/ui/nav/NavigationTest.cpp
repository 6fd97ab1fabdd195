/*
 * Drives the shared ViewManager and the navigation controllers through a window whose root
 * controller is a CTabNavigationController. Screens are opened the way the program opens them,
 * presented through ViewManager and then titled, which pushes them onto the current top controller
 * and gives them a return button carrying the previous screen's title. dismissModalView pops the
 * top screen, or closes whatever is presented over the root, and leaves the root alone. The
 * manager records a top, root and first navigation controller as controllers come on screen and
 * logs each change. Deletions are deferred, so the tests flush them before checking guarded
 * pointers.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "ui/nav/CNavigationController.h"
#include "ui/nav/CTabNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "support/LogCapture.h"

namespace {

using platform::ViewController;

// Runs every pending deleteLater at once, so QPointers to closed screens read null before the
// assertions.
void processDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The text of the screen's left item when it is a button; "<none>" without one.
QString leftButtonText(const ViewController* screen) {
    const auto* button = qobject_cast<QAbstractButton*>(screen->navigationItem()->leftItem());
    return button ? button->text() : QStringLiteral("<none>");
}

// A screen opened as the program opens them: presented, then titled.
QPointer<ViewController> open(const QString& title) {
    // Presented first, then titled, as in the program: the title given here is what the next
    // opened screen puts on its return button.
    QPointer<ViewController> screen = new ViewController;
    ViewManager::presentModalView(screen, true);
    CNavigationController::setNavTitle(screen, title);
    return screen;
}

// The app's window with the root navigation controller on screen, its first screen titled
// "vidi"; ViewManager starts empty.
class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() {
        // The manager is a singleton and outlives each test, so its three registrations are
        // cleared before the new window can register anything.
        ViewManager& manager = ViewManager::singletonManager();
        manager.setTopNavView(nullptr);
        manager.setRootNavView(nullptr);
        manager.setFirstNavView(nullptr);

        window_ = std::make_unique<platform::Window>();
        root_ = new ViewController;
        // The window owns the root controller; the QPointers below only observe it.
        nav_ = new CTabNavigationController(root_, window_.get());
        CNavigationController::setNavTitle(root_, QStringLiteral("vidi"));
        (new QVBoxLayout(window_.get()))->addWidget(nav_);
        // Showing the window brings the root on screen, which registers it as top and root and
        // gives its first screen the icon button, as the tests below check.
        window_->show();
    }
    ~NavigationTest() override {
        // Destroying the window first takes the controllers with it; then pending deferred deletes
        // run, so nothing from this test is deleted during the next one.
        window_.reset();
        processDeferredDeletes();
    }

    static ViewManager& manager() { return ViewManager::singletonManager(); }

    // Declared before the window so it is built first and catches the registration lines logged
    // when the window is shown.
    testsupport::LogCapture log_;
    std::unique_ptr<platform::Window> window_;
    QPointer<ViewController> root_;
    QPointer<CTabNavigationController> nav_;
};

TEST_F(NavigationTest, ScreenOpenedFromTheRootReturnsWithTheRootsTitle) {
    const QPointer<ViewController> imported = open(QStringLiteral("手工导入"));
    EXPECT_EQ(nav_->viewControllers(), (QList<ViewController*>{root_, imported}));
    EXPECT_EQ(nav_->navigationBar()->title(), "手工导入");
    // The return button shows two blanks followed by the title of the screen below.
    EXPECT_EQ(leftButtonText(imported), "  vidi");
    // The return button replaces the bar's own back button.
    EXPECT_EQ(nav_->navigationBar()->leftItem(), imported->navigationItem()->leftItem());

    // Clicking the return button pops the screen; the screen itself is deleted only later, so the
    // flush comes before the null check.
    qobject_cast<QAbstractButton*>(imported->navigationItem()->leftItem())->click();
    processDeferredDeletes();
    EXPECT_EQ(nav_->viewControllers(), QList<ViewController*>{root_});
    EXPECT_EQ(nav_->navigationBar()->title(), "vidi");
    EXPECT_TRUE(imported.isNull());
}

TEST_F(NavigationTest, TwoLevelsDeepAndBackTwiceReachesTheRoot) {
    const QPointer<ViewController> first = open(QStringLiteral("添加备注"));
    const QPointer<ViewController> second = open(QStringLiteral("网页"));
    EXPECT_EQ(nav_->viewControllers(), (QList<ViewController*>{root_, first, second}));
    EXPECT_EQ(leftButtonText(first), "  vidi");
    EXPECT_EQ(leftButtonText(second), "  添加备注");

    manager().dismissModalView();
    EXPECT_EQ(nav_->viewControllers(), (QList<ViewController*>{root_, first}));
    EXPECT_EQ(nav_->navigationBar()->title(), "添加备注");
    manager().dismissModalView();
    EXPECT_EQ(nav_->viewControllers(), QList<ViewController*>{root_});
    EXPECT_EQ(nav_->navigationBar()->title(), "vidi");
    // On the root alone dismiss does nothing, so the stack keeps its single screen.
    manager().dismissModalView();  // nothing left to go back from
    EXPECT_EQ(nav_->viewControllers(), QList<ViewController*>{root_});
}

TEST_F(NavigationTest, ScreenCoveringAnUntitledScreenKeepsThePlatformsBackButton) {
    const QPointer<ViewController> untitled = new ViewController;
    // Presented but never titled, so the next screen has no title to carry back.
    ViewManager::presentModalView(untitled, false);
    const QPointer<ViewController> next = open(QStringLiteral("二"));
    // No title to carry: no return button is made, and the bar shows its own.
    EXPECT_EQ(next->navigationItem()->leftItem(), nullptr);
    EXPECT_EQ(nav_->navigationBar()->leftItem(),
              static_cast<QWidget*>(nav_->navigationBar()->backButton()));
}

TEST_F(NavigationTest, DismissOnTheRootAloneChangesNothing) {
    // Kept to show that a dismiss on the root leaves even the root's icon button in place.
    QWidget* icon = root_->navigationItem()->leftItem();
    manager().dismissModalView();
    processDeferredDeletes();
    EXPECT_EQ(nav_->viewControllers(), QList<ViewController*>{root_});
    EXPECT_EQ(nav_->visibleViewController(), root_);
    EXPECT_TRUE(root_->isAppeared());
    EXPECT_EQ(root_->navigationItem()->leftItem(), icon);
    EXPECT_EQ(manager().topNavView(), nav_);
}

TEST_F(NavigationTest, DismissOnTheRootClosesWhatIsPresentedOverIt) {
    // As the SMS composer is shown: over the root, not pushed.
    QPointer<ViewController> composer = new ViewController;
    // Presented over the root rather than pushed, so it is not part of the stack, yet it is what
    // the controller shows.
    root_->presentModalViewController(composer, true);
    ASSERT_EQ(nav_->visibleViewController(), composer);

    // With a presentation over the root, dismiss closes that presentation and the root appears
    // again.
    manager().dismissModalView();
    processDeferredDeletes();
    EXPECT_TRUE(composer.isNull());
    EXPECT_EQ(nav_->visibleViewController(), root_);
    EXPECT_TRUE(root_->isAppeared());
}

TEST_F(NavigationTest, SetNavTitleSetsTheTitleAndIgnoresNull) {
    CNavigationController::setNavTitle(root_, QStringLiteral("我的团购"));
    EXPECT_EQ(root_->title(), "我的团购");
    EXPECT_EQ(nav_->navigationBar()->title(), "我的团购");
    // A null screen is ignored and the bar keeps its current title.
    CNavigationController::setNavTitle(nullptr, QStringLiteral("x"));  // no effect, no crash
    EXPECT_EQ(nav_->navigationBar()->title(), "我的团购");
}

TEST_F(NavigationTest, OpeningWithoutATopNavigationControllerDropsTheScreen) {
    // With no top controller there is nowhere to push, so the screen is dropped and later deleted.
    manager().setTopNavView(nullptr);
    QPointer<ViewController> screen = new ViewController;
    ViewManager::presentModalView(screen, true);
    // The drop is deferred, so the screen can still be titled in the same turn of the event loop.
    CNavigationController::setNavTitle(screen, QStringLiteral("x"));  // still valid here
    processDeferredDeletes();
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(nav_->viewControllers(), QList<ViewController*>{root_});
}

TEST_F(NavigationTest, RootOnScreenIsTopAndRootWithTheIconButton) {
    EXPECT_EQ(manager().topNavView(), nav_);
    EXPECT_EQ(manager().rootNavView(), nav_);
    EXPECT_EQ(manager().firstNavView(), nullptr);
    // Each registration is logged as a line that begins with the controller's class name and
    // address.
    EXPECT_TRUE(log_.hasLineStartingWith("Set topNavView as <CTabNavigationController: 0x"));
    EXPECT_TRUE(log_.hasLineStartingWith("Set rootNavView as <CTabNavigationController: 0x"));

    // The first screen got the icon button: an image, not a control.
    QWidget* icon = root_->navigationItem()->leftItem();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(nav_->navigationBar()->leftItem(), icon);
    // The icon must not behave as a button: it either ignores the mouse or is disabled.
    EXPECT_TRUE(icon->testAttribute(Qt::WA_TransparentForMouseEvents) || !icon->isEnabled());
}

TEST_F(NavigationTest, RootKeepsAnExistingLeftItem) {
    // The left item is set while the root is off screen; coming back on screen must keep it and
    // not put the icon in its place.
    window_->hide();
    QPointer<QWidget> mine = new QWidget;
    root_->navigationItem()->setLeftItem(mine);
    window_->show();
    EXPECT_EQ(root_->navigationItem()->leftItem(), mine);
}

TEST_F(NavigationTest, RegistrationFollowsTheControllersThatComeOnScreen) {
    // A second navigation controller presented over the root, as a composer with its own
    // bar would be, then a third over that one.
    QPointer<CNavigationController> second = new CNavigationController(new ViewController);
    nav_->presentModalViewController(second, true);
    EXPECT_EQ(manager().topNavView(), second);
    // The first controller presented since the root stays registered as first when a third comes
    // over it.
    EXPECT_EQ(manager().firstNavView(), second);
    EXPECT_EQ(manager().rootNavView(), nav_);
    EXPECT_TRUE(log_.hasLineStartingWith("TopNavView <CTabNavigationController: 0x"));

    QPointer<CNavigationController> third = new CNavigationController(new ViewController);
    second->presentModalViewController(third, true);
    EXPECT_EQ(manager().topNavView(), third);
    EXPECT_EQ(manager().firstNavView(), second);  // the first since the root, kept

    // Going back from each closes its presentation; the root comes back on top.
    manager().dismissModalView();
    EXPECT_EQ(manager().topNavView(), second);
    manager().dismissModalView();
    // The flush deletes the closed second controller, and once it is gone first reads null again.
    processDeferredDeletes();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(manager().topNavView(), nav_);
    EXPECT_EQ(manager().rootNavView(), nav_);
    EXPECT_EQ(manager().firstNavView(), nullptr);
}

TEST_F(NavigationTest, RegistrationsReadNullOnceTheirControllerIsGone) {
    // Destroying the window destroys the controllers, and the registrations then read null instead
    // of a dead address.
    window_.reset();
    EXPECT_EQ(manager().topNavView(), nullptr);
    EXPECT_EQ(manager().rootNavView(), nullptr);
    // With no controller left, presenting drops the screen and dismiss has nothing to act on; only
    // the absence of a crash is checked.
    ViewManager::presentModalView(new ViewController, false);  // dropped, no crash
    manager().dismissModalView();
    processDeferredDeletes();
}

}  // namespace
