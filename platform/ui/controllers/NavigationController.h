#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controllers/ViewController.h"

namespace platform {

class NavigationBar;

// A stack of controllers of which the top one shows, under a navigation bar that shows
// the top one's navigation item. Push and pop change the stack at once; on screen, the
// views then move over the transition time (animated) or at once, with the lifecycle
// calls in the platform's order: the old top's will-disappear, the new top's
// will-appear, then the old top's did-disappear and the new top's did-appear. Off screen
// the views change without calls.
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, Animated animated = Animated::No);
    std::shared_ptr<ViewController> topViewController() const;
    // What the user sees of this stack: a controller presented over it, else the top.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller already in a stack or a container is refused (logged).
    void pushViewController(std::shared_ptr<ViewController> controller, Animated animated);
    // The root stays: popping it gives null, popping to it gives nothing.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    NavigationBar& navigationBar() const { return *m_navigationBar; }
    // The rightward swipe over the stack's view pops the top (animated) while enabled and
    // the top's navigation item has no left item of its own (a custom back button turns
    // the platform's swipe off).
    void setInteractivePopEnabled(bool enabled) { m_interactivePopEnabled = enabled; }

    // Hidden while a controller pushed above the root asks for it.
    bool wantsBottomBarHidden() const override;

protected:
    void loadView() override;
    NavigationController* asNavigationController() override { return this; }

private:
    enum class Direction { Forward, Backward };
    void replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated, Direction direction);
    void interactivePop();

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_navigationBar;
    bool m_interactivePopEnabled = true;
};

} // namespace platform
