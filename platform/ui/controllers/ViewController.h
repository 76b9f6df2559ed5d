#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/motion/Animation.h"
#include "platform/ui/controllers/ViewControllerTransition.h"

namespace platform {

class NavigationController;
class NavigationItem;
class Storyboard;
class TabBarController;
class TabBarItem;
class View;

// Where a controller's view stands between the appearance calls.
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// Manages one screen's view: loads it on first use, and hears the platform's lifecycle
// calls in its order (view did load; will and did appear; will and did disappear).
//
// Ownership: controllers are shared (make() gives them); a container owns its children,
// a presenting controller owns the one it presents, and the back references (parent,
// presenting controller) do not own.
class ViewController : public std::enable_shared_from_this<ViewController>, public detail::TransitionParticipant {
public:
    // The only way to make a controller: the deleter runs willDeallocate() while the
    // object is still whole, since a destructor cannot reach a subclass's override.
    template <typename T = ViewController, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        static_assert(std::is_base_of_v<ViewController, T>);
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* controller) {
            controller->prepareForDeallocation();
            delete controller;
        });
    }

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view: loadView() and then viewDidLoad() run at the first call.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // loadView() overrides give their view here.
    void setView(std::shared_ptr<View> view);

    // Setting the title also titles the navigation and tab bar items.
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);
    // Made on first use, titled with the controller's title.
    NavigationItem& navigationItem();
    TabBarItem& tabBarItem();
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // Containment. A child has one parent; adding it elsewhere first takes it away.
    ViewController* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    // The nearest container of that kind above this controller.
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Full-screen presentation over the window. The controller at the top of this one's
    // parent chain presents (and is the presenting controller), as on the platform; a
    // controller that already presents refuses another (logged, no completion).
    // Not animated, everything including the completion happens before the call returns;
    // animated, the change takes the transition time on the run loop's clock.
    void presentViewController(std::shared_ptr<ViewController> controller, Animated animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller (or its top parent) presents, with everything that
    // one presents in turn; a presented controller that presents nothing dismisses itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // The controller presented by this one's top parent, and the one that presented it.
    std::shared_ptr<ViewController> presentedViewController() const;
    ViewController* presentingViewController() const;

    // The storyboard that made this controller (shared: it is a small immutable
    // description that owns no controller).
    const std::shared_ptr<const Storyboard>& storyboard() const { return m_storyboard; }

    // Appearance as windows, containers and presentations drive it. Repeated calls for
    // the same direction are ignored, so every hook runs once per appearance. The
    // children returned by childrenForAppearance() follow their parent.
    AppearanceState appearanceState() const { return m_appearance; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // An element of a storyboard scene, as connectOutlet() gets it.
    using OutletObject = std::variant<std::shared_ptr<View>, std::shared_ptr<NavigationItem>>;

    // The application passes memory warnings down the controllers it shows.
    virtual void didReceiveMemoryWarning() {}

    // Whether a tab bar controller should hide its bar while this child is selected.
    virtual bool wantsBottomBarHidden() const { return false; }

protected:
    // Makes the view: a white view the size of the main screen by default.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // The teardown step: runs when the last owner lets go, before destruction, with the
    // subclass intact. weak_from_this() is already expired here.
    virtual void willDeallocate() {}
    // Storyboard connections: an element of the controller's scene handed over by outlet
    // name while the view loads (before viewDidLoad), and an action of the scene (a
    // button's tap) performed by name. Both answer false for a name the class does not
    // know, which the storyboard logs.
    virtual bool connectOutlet(const std::string& /*name*/, const OutletObject& /*object*/) { return false; }
    virtual bool performAction(const std::string& /*name*/) { return false; }
    // The children that appear and disappear with this controller: by default those
    // whose views are loaded and inside this controller's view.
    virtual std::vector<ViewController*> childrenForAppearance() const;

    // Which container kind this controller is, so that a child finds its nearest container
    // without the base knowing the containers (each answers for its own kind).
    virtual NavigationController* asNavigationController() { return nullptr; }
    virtual TabBarController* asTabBarController() { return nullptr; }
    // What this controller's children want of the bottom bar changed: the nearest tab bar
    // controller above hears it.
    void bottomBarWishChanged();
    virtual void childBottomBarWishChanged() {}
    // Containers: puts a child's view into this controller's view, filling it, below
    // `below` (on top when null).
    void insertChildView(ViewController& child, const View* below);

private:
    friend class Storyboard;

    void transitionWillBegin(bool appearing, bool animated) override { beginAppearanceTransition(appearing, animated); }
    void transitionDidEnd() override { endAppearanceTransition(); }
    std::shared_ptr<View> loadedView() override { return isViewLoaded() ? view() : nullptr; }

    ViewController& presentationRoot();
    const ViewController& presentationRoot() const;
    void dismissPresentedChain(bool animated, std::function<void()> completion);
    // Lets go of children and presented controllers while this one is whole.
    void releaseOwned();
    void prepareForDeallocation();

    std::shared_ptr<View> m_view;
    std::optional<std::string> m_title;
    std::shared_ptr<NavigationItem> m_navigationItem;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    bool m_hidesBottomBarWhenPushed = false;

    ViewController* m_parent = nullptr;
    std::vector<std::shared_ptr<ViewController>> m_children;
    ViewController* m_presenting = nullptr;
    std::shared_ptr<ViewController> m_presented;
    std::shared_ptr<const Storyboard> m_storyboard;
    // Set by the storyboard that made this controller: connects its scene's elements
    // while the view loads.
    std::function<void(ViewController&)> m_loadSceneElements;

    AppearanceState m_appearance = AppearanceState::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_released = false;
};

} // namespace platform
