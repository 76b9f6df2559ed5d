/*
 * Keeps a stack of view controllers under one navigation bar. Each change to it (set, push, pop,
 * pop to root, or the swipe through pop) builds the new stack and hands it to replaceStack. That
 * finishes any running transition, makes each member a child and refills the bar with the members'
 * navigation items. When the view is loaded and the top changes, it then runs a transition that
 * moves the old and new tops' views. Controllers that leave are removed as children only when that
 * transition completes.
 */
#include "platform/ui/controllers/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/motion/SwipeGestureRecognizer.h"
#include "platform/ui/views/View.h"
#include "platform/ui/controllers/ViewControllerTransition.h"

namespace platform {
namespace {

// How far the covered view moves left while the new top slides in over it.
constexpr double coveredViewShift = 0.3;

} // namespace

using detail::ViewControllerTransition;

NavigationController::NavigationController() : m_navigationBar(std::make_shared<NavigationBar>()) {}

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : NavigationController() {
    if (rootViewController) setViewControllers({std::move(rootViewController)});
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              Animated animation) {
    const bool animated = animation == Animated::Yes;
    std::erase(controllers, nullptr);
    // The direction follows whether the new top was already in the stack. From [A, B, C] to [A,
    // B], B was there, so the change goes backward. From [A] to [A, B] it goes forward.
    bool newTopWasInStack =
        !controllers.empty() && std::find(m_stack.begin(), m_stack.end(), controllers.back()) != m_stack.end();
    replaceStack(std::move(controllers), animated, newTopWasInStack ? Direction::Backward : Direction::Forward);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, Animated animation) {
    const bool animated = animation == Animated::Yes;
    if (!controller) return;
    if (controller->parent() || controller->presentingViewController() || controller.get() == this) {
        Log::write("Warning: a view controller that is already shown cannot be pushed");
        return;
    }
    // The push works on a copy, so m_stack stays as it was until replaceStack compares the old top
    // with the new.
    auto stack = m_stack;
    stack.push_back(std::move(controller));
    replaceStack(std::move(stack), animated, Direction::Forward);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (m_stack.size() < 2) return nullptr;
    auto popped = m_stack.back();
    replaceStack(std::vector<std::shared_ptr<ViewController>>(m_stack.begin(), m_stack.end() - 1), animated,
                 Direction::Backward);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    // With only the root, or nothing, an empty list comes back; otherwise each controller above
    // the root is returned in stack order.
    if (m_stack.size() < 2) return {};
    std::vector<std::shared_ptr<ViewController>> popped(m_stack.begin() + 1, m_stack.end());
    replaceStack({m_stack.front()}, animated, Direction::Backward);
    return popped;
}

bool NavigationController::wantsBottomBarHidden() const {
    // The root never counts; on an empty stack the search starts at begin, so begin + 1 is never
    // taken past the end.
    return std::any_of(m_stack.begin() + (m_stack.empty() ? 0 : 1), m_stack.end(),
                       [](const auto& controller) { return controller->hidesBottomBarWhenPushed(); });
}

void NavigationController::loadView() {
    auto container = std::make_shared<View>(Screen::main().bounds());
    container->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_navigationBar->setFrame({0, statusBarHeight, container->bounds().width(), NavigationBar::height});
    m_navigationBar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    container->addSubview(m_navigationBar);
    container->addGestureRecognizer(std::make_shared<SwipeGestureRecognizer>(
        SwipeDirection::Right, [weak = weak_from_this()](GestureRecognizer&) {
            if (auto self = std::dynamic_pointer_cast<NavigationController>(weak.lock())) self->interactivePop();
        }));
    setView(std::move(container));
    if (auto top = topViewController()) insertChildView(*top, m_navigationBar.get());
}

void NavigationController::interactivePop() {
    auto top = topViewController();
    // top is dereferenced only once the stack holds at least two controllers, so it is not null
    // there.
    if (!m_interactivePopEnabled || m_stack.size() < 2 || top->navigationItem().leftBarButtonItem()) return;
    popViewControllerAnimated(true);
}

// The one road of every stack change. Controllers that leave the stack stay children
// until the transition ends, and are let go with it.
void NavigationController::replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated,
                                        Direction direction) {
    // A transition still running is brought to its end first, so from is the settled top.
    ViewControllerTransition::finishRunning();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (auto& controller : m_stack) {
        if (std::find(stack.begin(), stack.end(), controller) == stack.end()) leaving.push_back(controller);
    }
    m_stack = std::move(stack);
    for (auto& controller : m_stack) addChildViewController(controller);
    auto to = topViewController();

    bool visible = appearanceState() == AppearanceState::Appeared;
    // Views slide only when asked, on screen, and when the top changes between two controllers;
    // the bar's items follow the same choice.
    bool moving = animated && visible && from && to && from != to;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& controller : m_stack) items.push_back(controller->navigationItem().shared_from_this());
    m_navigationBar->setItems(std::move(items), moving ? Animated::Yes : Animated::No);
    bottomBarWishChanged();

    // A leaving controller is removed only while this controller still exists and is still its
    // parent.
    auto letGo = [weak = weak_from_this(), leaving]() {
        auto self = weak.lock();
        for (auto& controller : leaving) {
            if (self && controller->parent() == self.get()) controller->removeFromParentViewController();
        }
    };
    // With no view loaded, or the same top, there are no views to move: the leaving controllers go
    // at once and no lifecycle calls run.
    if (!isViewLoaded() || from == to) {
        letGo();
        return;
    }

    View& container = *view();
    Rect bounds = container.bounds();
    std::shared_ptr<View> fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    std::shared_ptr<View> toView;
    if (to) {
        insertChildView(*to, m_navigationBar.get());
        toView = to->view();
    }
    bool forward = direction == Direction::Forward;
    // On a 320-wide container, the old top ends at x = -96 going forward (30% to the left). Going
    // backward it ends at x = 320, off the right edge.
    Rect fromEnd = forward ? bounds.offsetBy(-bounds.width() * coveredViewShift, 0) : bounds.offsetBy(bounds.width(), 0);
    if (moving) {
        // Forward, the new top slides in from the right; back, the old top slides off it.
        if (!forward && fromView) container.insertSubviewBelow(toView, fromView.get());
        toView->setFrame(forward ? bounds.offsetBy(bounds.width(), 0)
                                 : bounds.offsetBy(-bounds.width() * coveredViewShift, 0));
    }

    ViewControllerTransition::run({
        .disappearing = from,
        .appearing = to,
        .animated = moving,
        .notifiesAppearance = visible,
        .didOrder = ViewControllerTransition::DidOrder::DisappearingFirst,
        .moveViews =
            [toView, fromView, bounds, fromEnd, moving]() {
                if (toView) toView->setFrame(bounds);
                if (fromView && moving) fromView->setFrame(fromEnd);
            },
        .removeViews =
            [fromView, toView, bounds, container = std::weak_ptr<View>(view())]() {
                // The container may have been resized while the views moved (the window
                // resized during the slide): they end at its size now.
                auto resized = container.lock();
                Rect end = resized ? resized->bounds() : bounds;
                // The new top is resized only if it still has the frame it moved to, so a frame
                // set elsewhere meanwhile is kept.
                if (toView && toView->frame() == bounds) toView->setFrame(end);
                if (!fromView) return;
                fromView->removeFromSuperview();
                // The old top's view leaves with its frame reset to the container's full bounds
                // rather than the shifted or off-screen one it slid to.
                fromView->setFrame(end);
            },
        .completion = std::move(letGo),
    });
}

} // namespace platform
