/*
 * Holds the tab children and a tab bar that shows them through their tab bar items, and keeps the
 * bar's items and selection, the selected child's view and the appearance calls in step.
 * setViewControllers and setSelectedIndex change the model and then go through showSelection,
 * which touches views only once the view is loaded. Taps come from the bar through tapTab, which
 * asks the delegate first.
 */
#include "platform/ui/controllers/TabBarController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarControllerDelegate.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/views/View.h"
#include "platform/ui/controllers/ViewControllerTransition.h"

namespace platform {

using detail::ViewControllerTransition;

TabBarController::TabBarController() : m_tabBar(std::make_shared<TabBar>()) {}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
    ViewControllerTransition::finishRunning();
    std::erase(controllers, nullptr);
    // Taken before the list changes so the old selection can be kept and its view replaced.
    auto previous = selectedViewController();
    for (auto& controller : m_controllers) {
        bool stays = std::find(controllers.begin(), controllers.end(), controller) != controllers.end();
        // Only children that are gone and still have this controller as parent are detached.
        if (!stays && controller->parent() == this) controller->removeFromParentViewController();
    }
    m_controllers = std::move(controllers);
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& controller : m_controllers) {
        addChildViewController(controller);
        // The bar shares each child's own item, so later changes to an item reach the bar through
        // its observer.
        items.push_back(controller->tabBarItem().shared_from_this());
    }
    m_tabBar->setItems(std::move(items));
    auto kept = std::find(m_controllers.begin(), m_controllers.end(), previous);
    // The previous child keeps its tab at its new position, otherwise the first tab is selected: c
    // selected in [a, b, c], replaced by [a, c], gives index 1. An empty list gives 0, which
    // matches no child.
    m_selectedIndex = kept == m_controllers.end() ? 0 : std::size_t(kept - m_controllers.begin());
    showSelection(previous);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return m_selectedIndex < m_controllers.size() ? m_controllers[m_selectedIndex] : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= m_controllers.size()) {
        Log::write(Log::format("Warning: no tab at index %ld", {long(index)}));
        return;
    }
    // Reselecting the current tab does nothing here; tapTab handles a repeated tap.
    if (index == m_selectedIndex) return;
    auto previous = selectedViewController();
    m_selectedIndex = index;
    showSelection(previous);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto found = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (found != m_controllers.end()) setSelectedIndex(std::size_t(found - m_controllers.begin()));
}

void TabBarController::tapTab(std::size_t index) {
    if (index >= m_controllers.size()) return;
    // Keeps this controller alive for the rest of the tap, even if a delegate callback releases it
    // elsewhere.
    auto keepAlive = weak_from_this().lock();
    auto tapped = m_controllers[index];
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->shouldSelectViewController(*this, *tapped)) return;
    // A tap on the selected tab pops it to its root when it is a navigation stack, instead of
    // selecting.
    if (index == m_selectedIndex) {
        if (auto* navigation = dynamic_cast<NavigationController*>(tapped.get())) {
            navigation->popToRootViewControllerAnimated(true);
        }
    } else {
        setSelectedIndex(index);
    }
    if (delegate) delegate->didSelectViewController(*this, *tapped);
}

void TabBarController::updateTabBarVisibility() {
    auto selected = selectedViewController();
    m_tabBar->setHidden(selected && selected->wantsBottomBarHidden());
}

void TabBarController::loadView() {
    auto container = std::make_shared<View>(Screen::main().bounds());
    container->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    Rect bounds = container->bounds();
    m_tabBar->setFrame({0, bounds.height() - TabBar::height, bounds.width(), TabBar::height});
    m_tabBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    // Weak, so the bar, which this controller owns, does not keep the controller alive.
    m_tabBar->setItemTapHandler([weak = weak_from_this()](std::size_t index) {
        if (auto self = std::dynamic_pointer_cast<TabBarController>(weak.lock())) self->tapTab(index);
    });
    container->addSubview(m_tabBar);
    setView(std::move(container));
    if (auto selected = selectedViewController()) insertChildView(*selected, m_tabBar.get());
}

// Tab changes are never animated; on screen the two children hear the appearance calls.
void TabBarController::showSelection(const std::shared_ptr<ViewController>& previous) {
    auto selected = selectedViewController();
    // The bar follows the selection even before the view loads.
    m_tabBar->setSelectedItem(selected ? selected->tabBarItem().shared_from_this() : nullptr);
    updateTabBarVisibility();
    // Before the view loads there is nothing to swap; loadView puts in the selected child's view.
    if (!isViewLoaded() || previous == selected) return;
    if (selected) insertChildView(*selected, m_tabBar.get());
    ViewControllerTransition::replaceWithoutMotion(previous, selected,
                                                   appearanceState() == AppearanceState::Appeared);
}

} // namespace platform
