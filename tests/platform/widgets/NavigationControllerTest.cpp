/*
 * Checks the NavigationController stack: pushing and popping, the order of view hooks, the
 * navigation bar's title and side items, and screens presented on top. Screen and
 * JournalNavigation write each hook they get to one QStringList owned by the fixture. Each test
 * takes the journal and compares the exact order against a list. Screens that are popped or
 * dismissed go away through deferred deletion, so tests flush those events before checking a
 * QPointer.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/widgets/ViewController.h"

namespace {

using platform::NavigationController;
using platform::ViewController;

// Writes each hook it gets to a shared journal as "name:hook".
class Screen : public ViewController {
public:
    // The journal is held by reference, so it must outlive the screen; the fixture's member order
    // ensures this.
    Screen(QString name, QStringList& journal, const QString& title = QString())
        : name_(std::move(name)), journal_(journal) {
        setTitle(title);
    }
    void viewDidLoad() override { journal_ << name_ + ":load"; }
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        journal_ << name_ + ":appear";
    }
    void viewWillDisappear(bool animated) override {
        ViewController::viewWillDisappear(animated);
        journal_ << name_ + ":disappear";
    }

private:
    QString name_;
    QStringList& journal_;
};

class JournalNavigation : public NavigationController {
public:
    JournalNavigation(ViewController* root, QStringList& journal)
        : NavigationController(root), journal_(journal) {}
    void viewDidLoad() override { journal_ << "nav:load"; }
    void viewWillAppear(bool animated) override {
        NavigationController::viewWillAppear(animated);
        journal_ << "nav:appear";
    }
    void viewWillDisappear(bool animated) override {
        NavigationController::viewWillDisappear(animated);
        journal_ << "nav:disappear";
    }

private:
    QStringList& journal_;
};

// Runs pending deleteLater deletions without an event loop, so a QPointer to a popped or dismissed
// screen reads null right away.
void processDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class NavigationControllerTest : public ::testing::Test {
protected:
    // root_ becomes the stack's root screen. The fixed 320 x 480 size gives the geometry checks
    // known numbers, such as the right item's edge and the presented screen's rect.
    NavigationControllerTest()
        : root_(new Screen("root", journal_, QStringLiteral("vidi"))), nav_(root_, journal_) {
        nav_.resize(320, 480);
    }
    // Returns the entries so far and empties the journal, so each expectation sees only the hooks
    // since the previous take.
    QStringList takeJournal() { return std::exchange(journal_, {}); }

    // Declared before root_ and nav_, so it is built before either writes to it and destroyed
    // after both.
    QStringList journal_;
    Screen* root_;
    JournalNavigation nav_;
};

// Pushing while hidden logs nothing. On show, the controller loads and appears, then only the top
// screen loads and appears; the root, which is under it, never loads.
TEST_F(NavigationControllerTest, ComingOnScreenLoadsAndShowsTheTopScreenOnly) {
    auto* second = new Screen("second", journal_);
    nav_.pushViewController(second, false);
    EXPECT_EQ(takeJournal(), QStringList{});  // nothing is on screen yet

    nav_.show();
    EXPECT_EQ(takeJournal(),
              (QStringList{"nav:load", "nav:appear", "second:load", "second:appear"}));
    nav_.hide();
    EXPECT_EQ(takeJournal(), (QStringList{"nav:disappear", "second:disappear"}));
}

// A push hides the old top and loads the new one. The back button becomes the bar's left item and
// carries the previous screen's title. Clicking back pops: the root appears again without loading
// a second time.
TEST_F(NavigationControllerTest, PushAndBackCallHooksAndUpdateTheBar) {
    nav_.show();
    takeJournal();
    platform::NavigationBar* bar = nav_.navigationBar();
    EXPECT_EQ(bar->title(), "vidi");
    EXPECT_EQ(bar->leftItem(), nullptr);  // the root has nothing to go back to

    QPointer<Screen> second = new Screen("second", journal_, QStringLiteral("手工导入"));
    nav_.pushViewController(second, true);
    EXPECT_EQ(takeJournal(), (QStringList{"root:disappear", "second:load", "second:appear"}));
    EXPECT_EQ(nav_.viewControllers(), (QList<ViewController*>{root_, second}));
    EXPECT_EQ(nav_.topViewController(), second);
    EXPECT_EQ(second->navigationController(), &nav_);
    EXPECT_EQ(bar->title(), "手工导入");
    ASSERT_EQ(bar->leftItem(), bar->backButton());
    EXPECT_EQ(bar->backButton()->text(), "vidi");
    EXPECT_TRUE(bar->backButton()->isVisible());

    second->setTitle(QStringLiteral("添加备注"));  // titles may change while shown
    EXPECT_EQ(bar->title(), "添加备注");

    bar->backButton()->click();
    EXPECT_EQ(takeJournal(), (QStringList{"second:disappear", "root:appear"}));
    EXPECT_EQ(nav_.viewControllers(), QList<ViewController*>{root_});
    EXPECT_EQ(bar->title(), "vidi");
    EXPECT_FALSE(bar->backButton()->isVisible());
    processDeferredDeletes();
    EXPECT_TRUE(second.isNull());
}

// The items are set before the push, while the screen keeps them hidden. On push they move into
// the bar: a sized item keeps its size, and the right item ends 7 points short of the bar's edge.
// The bar's own back button stays hidden. On pop, both sides empty and the items are deleted with
// the screen.
TEST_F(NavigationControllerTest, ScreenItemsTakeTheBarsSidesAndLeaveWithTheScreen) {
    nav_.show();
    auto* second = new Screen("second", journal_, QStringLiteral("二"));
    QPointer<QPushButton> back = new QPushButton(QStringLiteral("  vidi"));
    back->resize(86, 30);
    QPointer<QPushButton> done = new QPushButton(QStringLiteral("完成"));
    second->navigationItem()->setLeftItem(back);
    second->navigationItem()->setRightItem(done);
    EXPECT_FALSE(back->isVisible());  // kept inside the screen until shown

    nav_.pushViewController(second, false);
    auto* bar = nav_.navigationBar();
    EXPECT_EQ(bar->leftItem(), back);
    EXPECT_EQ(bar->rightItem(), done);
    EXPECT_EQ(back->parentWidget(), bar);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->size(), QSize(86, 30));  // a sized item keeps its size
    EXPECT_EQ(done->geometry().right(), bar->width() - 7);
    EXPECT_FALSE(bar->backButton()->isVisible());

    nav_.popViewController(false);
    EXPECT_EQ(bar->leftItem(), nullptr);
    EXPECT_EQ(bar->rightItem(), nullptr);
    processDeferredDeletes();
    EXPECT_TRUE(back.isNull());
    EXPECT_TRUE(done.isNull());
}

// Each pop returns the screen it removed. The back button shows the title of the screen below the
// top. Popping at the root returns nullptr and runs no hooks.
TEST_F(NavigationControllerTest, TwoLevelsDeepAndBackTwiceThenTheRootStays) {
    nav_.show();
    nav_.pushViewController(new Screen("one", journal_, QStringLiteral("一")), false);
    nav_.pushViewController(new Screen("two", journal_, QStringLiteral("二")), false);
    EXPECT_EQ(nav_.navigationBar()->backButton()->text(), "一");
    takeJournal();

    EXPECT_NE(nav_.popViewController(false), nullptr);
    EXPECT_NE(nav_.popViewController(false), nullptr);
    EXPECT_EQ(takeJournal(),
              (QStringList{"two:disappear", "one:appear", "one:disappear", "root:appear"}));
    EXPECT_EQ(nav_.popViewController(false), nullptr);
    EXPECT_EQ(nav_.viewControllers(), QList<ViewController*>{root_});
    EXPECT_EQ(takeJournal(), QStringList{});
}

// The root is already in the stack and nullptr is no screen, so neither push adds anything.
TEST_F(NavigationControllerTest, PushRefusesAScreenAlreadyInAStack) {
    nav_.pushViewController(root_, false);
    nav_.pushViewController(nullptr, false);
    EXPECT_EQ(nav_.viewControllers().size(), 1);
}

// Presenting from the root makes the controller, not the root, the presenter. The presented screen
// becomes the controller's child, covers its whole rect and follows a resize. The controller and
// its top screen get their disappear hooks.
TEST_F(NavigationControllerTest, PresentedScreenCoversTheBarUntilDismissed) {
    nav_.show();
    takeJournal();
    QPointer<Screen> modal = new Screen("modal", journal_);
    root_->presentModalViewController(modal, true);
    EXPECT_EQ(takeJournal(),
              (QStringList{"nav:disappear", "root:disappear", "modal:load", "modal:appear"}));
    EXPECT_EQ(modal->parentWidget(), &nav_);
    EXPECT_EQ(modal->geometry(), nav_.rect());
    EXPECT_TRUE(modal->isVisible());
    EXPECT_EQ(modal->presentingViewController(), &nav_);
    EXPECT_EQ(nav_.visibleViewController(), modal);
    EXPECT_EQ(root_->modalViewController(), modal);
    nav_.resize(320, 400);
    EXPECT_EQ(modal->geometry(), nav_.rect());

    // Dismissing from the screen under it, as the program does for the stack's only screen.
    root_->dismissModalViewController(true);
    // Dismissing brings back the controller and then its top screen. A second dismiss finds
    // nothing presented.
    EXPECT_EQ(takeJournal(), (QStringList{"modal:disappear", "nav:appear", "root:appear"}));
    EXPECT_EQ(nav_.visibleViewController(), root_);
    processDeferredDeletes();
    EXPECT_TRUE(modal.isNull());

    root_->dismissModalViewController(true);  // nothing presented: nothing happens
    EXPECT_EQ(takeJournal(), QStringList{});
}

// A presented screen dismissing itself gives the same hooks and clears the controller's modal
// screen.
TEST_F(NavigationControllerTest, PresentedScreenCanCloseItself) {
    nav_.show();
    auto* modal = new Screen("modal", journal_);
    nav_.presentModalViewController(modal, false);
    takeJournal();
    modal->dismissModalViewController(false);
    EXPECT_EQ(takeJournal(), (QStringList{"modal:disappear", "nav:appear", "root:appear"}));
    EXPECT_EQ(nav_.modalViewController(), nullptr);
}

}  // namespace
