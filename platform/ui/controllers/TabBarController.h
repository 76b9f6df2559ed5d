#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/controllers/ViewController.h"

namespace platform {

class TabBar;
class TabBarControllerDelegate;

// Children chosen by the tabs of a tab bar at the bottom; the selected child's view fills
// the controller's view under the bar. Selecting in code changes the tab quietly; the
// user's tap (tapTab, or a tap on the bar's button) goes through the delegate.
class TabBarController : public ViewController {
public:
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_controllers; }
    // The tab bar shows the children's tab bar items. The selection stays on the same
    // child when it is still there, else goes to the first.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);

    std::size_t selectedIndex() const { return m_selectedIndex; }
    // An index outside the children is ignored (logged).
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    // The user's tap on tab `index`: asks the delegate whether to select it, selects it
    // and tells the delegate, also when the tab was selected already (a tap on the
    // selected tab of a navigation stack also pops that stack to its root).
    void tapTab(std::size_t index);

    TabBar& tabBar() const { return *m_tabBar; }
    // Held weakly, as every delegate (the controller itself may be its delegate:
    // setDelegate(sharedAs<TabBarControllerDelegate>(*this))).
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // Shows or hides the bar as the selected child wants (its stack changed).
    void updateTabBarVisibility();

protected:
    void loadView() override;
    TabBarController* asTabBarController() override { return this; }
    void childBottomBarWishChanged() override { updateTabBarVisibility(); }

private:
    // Shows the selected child in place of `previous`.
    void showSelection(const std::shared_ptr<ViewController>& previous);

    std::vector<std::shared_ptr<ViewController>> m_controllers;
    std::size_t m_selectedIndex = 0;
    std::shared_ptr<TabBar> m_tabBar;
    std::weak_ptr<TabBarControllerDelegate> m_delegate;
};

} // namespace platform
