/*
 * Implements the controller core: lazy view loading, titling of the bar items, the parent/child
 * tree, full-screen presentation and dismissal, and the appearance state machine. Presentation and
 * dismissal never call the lifecycle hooks themselves. They build ViewControllerTransition steps,
 * whose will- and did-calls come back through beginAppearanceTransition and
 * endAppearanceTransition. Those two walk down childrenForAppearance(), so a subtree changes state
 * together. Presentation links live only on the top of each parent chain (presentationRoot), which
 * owns what it presents while the presented controller keeps a raw back pointer.
 */
#include "platform/ui/controllers/ViewController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/views/View.h"
#include "platform/ui/controllers/ViewControllerTransition.h"

namespace platform {

using detail::ViewControllerTransition;

namespace {

// The window a view is in, or null. A window heads its tree, so it is the tree's root.
View* windowOf(View& view) {
    if (!view.window()) return nullptr;
    View* root = &view;
    while (root->superview()) root = root->superview();
    return root;
}

} // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // A controller made without make() skipped the teardown step; its links still go.
    releaseOwned();
}

// make()'s deleter calls this. willDeallocate runs while the subclass still exists, then links are
// released, so the destructor's later releaseOwned finds m_released set and does nothing.
void ViewController::prepareForDeallocation() {
    willDeallocate();
    releaseOwned();
}

// Runs at most once. Each presented and child controller loses its back pointer before its owning
// reference goes. The members are moved into locals first, so they are already empty when those
// controllers are destroyed at the end of each scope.
void ViewController::releaseOwned() {
    if (m_released) return;
    m_released = true;
    if (m_presented) {
        auto presented = std::move(m_presented);
        presented->m_presenting = nullptr;
    }
    auto children = std::move(m_children);
    for (auto& child : children) child->m_parent = nullptr;
}

// Loads only on the first call. A loadView override that sets no view gets a plain screen-sized
// view. Storyboard elements are then connected, and viewDidLoad runs last.
const std::shared_ptr<View>& ViewController::view() {
    if (!m_view) {
        loadView();
        if (!m_view) setView(std::make_shared<View>(Screen::main().bounds()));
        if (m_loadSceneElements) m_loadSceneElements(*this);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view) { m_view = std::move(view); }

void ViewController::loadView() {
    auto view = std::make_shared<View>(Screen::main().bounds());
    view->setBackgroundColor(Color::white());
    // Flexible width and height let the view follow its superview's size changes.
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    setView(std::move(view));
}

// Items already made are retitled here. Items not yet made take the title when navigationItem() or
// tabBarItem() first creates them.
void ViewController::setTitle(std::optional<std::string> title) {
    m_title = std::move(title);
    if (m_navigationItem) m_navigationItem->setTitle(m_title);
    if (m_tabBarItem) m_tabBarItem->setTitle(m_title);
}

NavigationItem& ViewController::navigationItem() {
    if (!m_navigationItem) m_navigationItem = std::make_shared<NavigationItem>(m_title);
    return *m_navigationItem;
}

TabBarItem& ViewController::tabBarItem() {
    if (!m_tabBarItem) m_tabBarItem = std::make_shared<TabBarItem>(m_title);
    return *m_tabBarItem;
}

// Containment.

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    // Null, this controller and an already-held child are ignored. A child of another parent is
    // first removed there, so it ends with one parent and appears once in m_children.
    if (!child || child.get() == this || child->m_parent == this) return;
    child->removeFromParentViewController();
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = m_parent;
    if (!parent) return;
    m_parent = nullptr;
    // Erasing the parent's shared_ptr could destroy this controller while this method still runs.
    // For a controller not owned by a shared_ptr the lock gives null.
    auto keepAlive = weak_from_this().lock(); // the parent's reference may be the last
    std::erase_if(parent->m_children, [this](const auto& child) { return child.get() == this; });
}

NavigationController* ViewController::navigationController() const {
    // The walk starts at the parent, so a container is never its own navigationController.
    for (ViewController* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (auto* navigation = ancestor->asNavigationController()) return navigation;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (auto* tabs = ancestor->asTabBarController()) return tabs;
    }
    return nullptr;
}

void ViewController::bottomBarWishChanged() {
    // Only the nearest tab bar controller hears the change; with none above, nothing happens.
    for (ViewController* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor->asTabBarController()) return ancestor->childBottomBarWishChanged();
    }
}

// Presentation.

ViewController& ViewController::presentationRoot() {
    // The topmost ancestor by parent links. Presentation state is kept only there, so every
    // controller in that tree gives the same presentedViewController answer.
    ViewController* root = this;
    while (root->m_parent) root = root->m_parent;
    return *root;
}

const ViewController& ViewController::presentationRoot() const {
    const ViewController* root = this;
    while (root->m_parent) root = root->m_parent;
    return *root;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    return presentationRoot().m_presented;
}

ViewController* ViewController::presentingViewController() const { return presentationRoot().m_presenting; }

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, Animated animation,
                                           std::function<void()> completion) {
    const bool animated = animation == Animated::Yes;
    // Both refusals log and return before any link is set, so the completion never runs.
    if (!controller) return;
    ViewController& presenter = presentationRoot();
    if (presenter.m_presented) {
        Log::write("Warning: attempt to present a view controller on one that is already presenting");
        return;
    }
    if (controller->m_presenting || controller->m_parent || controller.get() == &presenter) {
        Log::write("Warning: attempt to present a view controller that is already shown");
        return;
    }
    presenter.m_presented = controller;
    // The links are set before the presented view is loaded, so viewDidLoad already sees its
    // presenting controller.
    controller->m_presenting = &presenter;

    const auto& presentedView = controller->view();
    // The presenter's view is not loaded just to find a window. With no window, the presented view
    // is sized to the main screen and added nowhere.
    View* window = presenter.isViewLoaded() ? windowOf(*presenter.view()) : nullptr;
    bool visible = presenter.appearanceState() == AppearanceState::Appeared;
    // Motion needs an animated request, a presenter that has appeared and a window. For example,
    // animated with the presenter Disappeared gives no motion and no appearance calls.
    bool moving = animated && visible && window;
    // With window bounds of height 480, a moving view starts at y 480 and moveViews brings it to y
    // 0.
    Rect bounds = window ? window->bounds() : Screen::main().bounds();
    if (window) {
        presentedView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        window->addSubview(presentedView);
    }
    // Animated, the view rises from below the window.
    presentedView->setFrame(moving ? bounds.offsetBy(0, bounds.height()) : bounds);

    // AppearingFirst makes the presented controller's viewDidAppear come before the presenter's
    // viewDidDisappear. The presenter takes part only when a shared_ptr owns it.
    ViewControllerTransition::run({
        .disappearing = presenter.weak_from_this().lock(),
        .appearing = controller,
        .animated = moving,
        .notifiesAppearance = visible,
        .didOrder = ViewControllerTransition::DidOrder::AppearingFirst,
        .moveViews = [presentedView, bounds]() { presentedView->setFrame(bounds); },
        .removeViews = {},
        .completion = std::move(completion),
    });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // Works from the top of the chain. If it presents, that chain goes; if it was presented, its
    // presenter dismisses it with all above it. Otherwise nothing happens and the completion is
    // not called.
    ViewController& root = presentationRoot();
    if (root.m_presented) {
        root.dismissPresentedChain(animated, std::move(completion));
    } else if (root.m_presenting) {
        root.m_presenting->dismissPresentedChain(animated, std::move(completion));
    }
}

// Only the top of the chain is seen to go; the controllers between it and this one are
// covered already and leave without calls.
void ViewController::dismissPresentedChain(bool animated, std::function<void()> completion) {
    // Ends any running transition, so its view moves and did-calls complete before the chain is
    // taken apart.
    ViewControllerTransition::finishRunning();
    auto first = m_presented;
    if (!first) return;
    // For A presenting B presenting C, a call on A gives the chain {B, C} with C as top.
    std::vector<std::shared_ptr<ViewController>> chain{first};
    while (chain.back()->m_presented) chain.push_back(chain.back()->m_presented);
    auto top = chain.back();

    // Every link is cut before any call, so hooks run during the transition already see the chain
    // dismissed.
    m_presented = nullptr;
    for (auto& presented : chain) {
        presented->m_presenting = nullptr;
        presented->m_presented = nullptr;
    }

    std::shared_ptr<View> topView = top->isViewLoaded() ? top->view() : nullptr;
    for (auto& presented : chain) {
        // The views of controllers between this one and the top leave at once, with no lifecycle
        // calls.
        if (presented != top && presented->isViewLoaded()) presented->view()->removeFromSuperview();
    }
    bool visible = top->appearanceState() == AppearanceState::Appeared;
    bool moving = animated && visible && topView && topView->window();
    // The frame one height lower: a frame at y 0 with height 480 ends at y 480.
    Rect gone = topView ? topView->frame().offsetBy(0, topView->frame().height()) : Rect{};

    ViewControllerTransition::run({
        .disappearing = top,
        .appearing = weak_from_this().lock(),
        .animated = moving,
        .notifiesAppearance = visible,
        .didOrder = ViewControllerTransition::DidOrder::AppearingFirst,
        .moveViews = moving ? std::function<void()>([topView, gone]() { topView->setFrame(gone); })
                            : std::function<void()>(),
        .removeViews =
            [topView]() {
                if (topView) topView->removeFromSuperview();
            },
        // The chain goes with this closure, after the completion.
        .completion =
            [chain = std::move(chain), completion = std::move(completion)]() {
                if (completion) completion();
            },
    });
}

void ViewController::insertChildView(ViewController& child, const View* below) {
    // Loads both views if needed. `below` is used only when it is already a direct subview of the
    // container; otherwise the child's view goes on top.
    const auto& container = view();
    const auto& childView = child.view();
    childView->setFrame(container->bounds());
    childView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (below && below->superview() == container.get()) {
        container->insertSubviewBelow(childView, below);
    } else {
        container->addSubview(childView);
    }
}

// Appearance.

std::vector<ViewController*> ViewController::childrenForAppearance() const {
    std::vector<ViewController*> children;
    // Empty while this view is unloaded. Children whose loaded views lie outside this view are
    // left out.
    if (!m_view) return children;
    for (const auto& child : m_children) {
        if (child->isViewLoaded() && child->m_view->isDescendantOf(m_view.get())) children.push_back(child.get());
    }
    return children;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A hook may drop the last owner of this controller; the lock keeps it alive until the
    // children are handled.
    auto keepAlive = weak_from_this().lock();
    if (appearing) {
        // A repeated call returns before the hooks and before the children, so the subtree is not
        // visited again.
        if (m_appearance == AppearanceState::Appearing || m_appearance == AppearanceState::Appeared) return;
        // The view is loaded before viewWillAppear so the hook can use it.
        view();
        m_appearance = AppearanceState::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == AppearanceState::Disappearing || m_appearance == AppearanceState::Disappeared) return;
        m_appearance = AppearanceState::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // Children begin after the parent's own will-call, so will-hooks run from the top down.
    for (ViewController* child : childrenForAppearance()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keepAlive = weak_from_this().lock();
    // The did-hook gets the animated flag given at the begin call.
    bool animated = m_appearanceAnimated;
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(animated);
    } else {
        // With no transition begun (Appeared or Disappeared), it does nothing and leaves the
        // children alone.
        return;
    }
    for (ViewController* child : childrenForAppearance()) child->endAppearanceTransition();
}

} // namespace platform
