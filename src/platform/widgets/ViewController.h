#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class NavigationController;
class NavigationItem;

// One screen. Its widget is the screen's view; subclasses build their content in the
// constructor or in viewDidLoad() and react to coming and going on screen through
// viewWillAppear() / viewWillDisappear().
//
// Hooks, in order: viewDidLoad() once, before the first viewWillAppear() (or on the
// first show, or loadViewIfNeeded()); then viewWillAppear() and viewWillDisappear()
// alternate, starting with viewWillAppear(). A screen that is neither inside a container
// nor presented gets them when its widget is shown and hidden (with the window, say);
// a container passes them on to the child it shows (a navigation controller to its top
// screen, and it calls them itself as screens are pushed and popped); presenting and
// dismissing call them for both the presented screen and the one it covers, and while a
// screen is presented over another, the window's showing and hiding reach the presented
// one instead.
class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // The title shown in the navigation bar (the navigation item's title).
    QString title() const;
    void setTitle(const QString& title);

    // Never null; owned by this screen.
    NavigationItem* navigationItem() const { return navigationItem_; }

    // The navigation controller whose stack holds this screen, or nullptr.
    NavigationController* navigationController() const;

    // The container screen that manages this one (a navigation controller), or nullptr.
    ViewController* parentViewController() const { return parent_; }

    // Shows the screen over the whole of this one's outermost container (so that it also
    // covers the navigation bar), which takes ownership. When a screen is presented
    // there already, it is shown over that one instead. Appearance is instant.
    void presentModalViewController(ViewController* screen, bool animated);

    // Closes the screen presented over this one and deletes it later. Called on the
    // presented screen itself, or on a screen inside a container that presented, it
    // closes that presentation. Nothing is presented: nothing happens.
    void dismissModalViewController(bool animated);

    // The screen presented over this one (or over its container), or nullptr.
    ViewController* modalViewController() const;
    // The screen that presented this one, or nullptr.
    ViewController* presentingViewController() const { return presenting_; }

    bool isViewLoaded() const { return loaded_; }
    // Runs viewDidLoad() unless it has run.
    void loadViewIfNeeded();

    // Whether the screen is between viewWillAppear() and viewWillDisappear().
    bool isAppeared() const { return appeared_; }

    // The hooks. The defaults do nothing; overrides should call the base class first.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}

protected:
    bool event(QEvent* event) override;

    // For containers: the child screen that appears and disappears with this one.
    virtual ViewController* appearanceChild() const { return nullptr; }

    // Run the screen's appearance hooks when its state changes; a container's child
    // follows. Containers call them for their children.
    static void beginAppearanceOf(ViewController* screen, bool animated);
    static void endAppearanceOf(ViewController* screen, bool animated);

    // Links a child screen to its container (nullptr unlinks).
    static void setParentViewController(ViewController* child, ViewController* parent);

private:
    void beginAppearance(bool animated);
    void endAppearance(bool animated);
    ViewController* outermostContainer();
    ViewController* topmostPresented();
    // The screen whose presentation dismissModalViewController() closes, or nullptr.
    ViewController* presentationHost();

    NavigationItem* navigationItem_ = nullptr;
    QPointer<ViewController> parent_;
    QPointer<ViewController> presenting_;
    QPointer<ViewController> presented_;
    bool loaded_ = false;
    bool appeared_ = false;
};

}  // namespace platform
