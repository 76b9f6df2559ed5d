/*
 * Runs one controller change in a fixed order: will-calls, view moves, view removal, did-calls,
 * completion. Unanimated, start() calls finish() at once. Animated, it animates moveViews and
 * schedules finish() on the main run loop after duration, listing the transition in a static list
 * of weak references. finishRunning() empties that list and finishes each live entry, which is how
 * run() and a dismissal cut a running change short. The m_finished flag lets both the timer and
 * finishRunning reach finish() while its steps run once.
 */
#include "platform/ui/controllers/ViewControllerTransition.h"

#include <algorithm>
#include <vector>

#include "platform/ui/views/View.h"

namespace platform::detail {
namespace {

// The timer's closure owns a running transition; this list only finds it, so a run loop
// reset (between tests) drops it with the closure.
std::vector<std::weak_ptr<ViewControllerTransition>>& runningTransitions() {
    static std::vector<std::weak_ptr<ViewControllerTransition>> running;
    return running;
}

} // namespace

void ViewControllerTransition::run(Steps steps) {
    finishRunning();
    auto transition = std::make_shared<ViewControllerTransition>(std::move(steps));
    transition->start();
}

void ViewControllerTransition::replaceWithoutMotion(std::shared_ptr<TransitionParticipant> disappearing,
                                                    std::shared_ptr<TransitionParticipant> appearing,
                                                    bool notifiesAppearance) {
    // loadedView loads no view, so an unloaded disappearing controller has nothing to remove.
    std::shared_ptr<View> goingView = disappearing ? disappearing->loadedView() : nullptr;
    run({
        .disappearing = std::move(disappearing),
        .appearing = std::move(appearing),
        .animated = false,
        .notifiesAppearance = notifiesAppearance,
        .didOrder = DidOrder::DisappearingFirst,
        .moveViews = {},
        .removeViews =
            [goingView]() {
                if (goingView) goingView->removeFromSuperview();
            },
        .completion = {},
    });
}

void ViewControllerTransition::finishRunning() {
    // Moving the list out first lets the erase inside each finish() work on the emptied list
    // instead of the one being iterated.
    auto running = std::move(runningTransitions());
    // A moved-from vector's state is unspecified, so it is cleared explicitly.
    runningTransitions().clear();
    for (auto& weak : running) {
        if (auto transition = weak.lock()) transition->finish();
    }
}

void ViewControllerTransition::start() {
    bool animated = m_steps.animated;
    if (m_steps.notifiesAppearance) {
        if (m_steps.disappearing) m_steps.disappearing->transitionWillBegin(false, animated);
        if (m_steps.appearing) m_steps.appearing->transitionWillBegin(true, animated);
    }
    if (!animated) {
        if (m_steps.moveViews) m_steps.moveViews();
        finish();
        return;
    }
    if (m_steps.moveViews) View::animate(duration, m_steps.moveViews);
    // Only animated transitions are listed; unanimated ones have finished before start() returns.
    runningTransitions().push_back(weak_from_this());
    // The closure's strong reference keeps the transition alive until the timer fires.
    m_timer = RunLoop::main().scheduleOnce(duration, [self = shared_from_this()]() {
        auto transition = self; // keeps it while the run loop frees this closure
        transition->finish();
    });
}

void ViewControllerTransition::finish() {
    if (m_finished) return;
    m_finished = true;
    // The timer's closure can be the only owner, so this local keeps the object alive through the
    // rest of finish().
    auto keepAlive = shared_from_this();
    m_timer.end();
    auto& running = runningTransitions();
    // Expired entries are swept out together with this one.
    std::erase_if(running, [this](const auto& weak) {
        auto transition = weak.lock();
        return !transition || transition.get() == this;
    });
    // Set directly, the end state also stops an animation that is cut short.
    if (m_steps.animated && m_steps.moveViews) m_steps.moveViews();
    if (m_steps.removeViews) m_steps.removeViews();
    if (m_steps.notifiesAppearance) {
        // DisappearingFirst gives the old controller's did-call first; AppearingFirst reverses
        // that order.
        auto& first = m_steps.didOrder == DidOrder::DisappearingFirst ? m_steps.disappearing : m_steps.appearing;
        auto& second = m_steps.didOrder == DidOrder::DisappearingFirst ? m_steps.appearing : m_steps.disappearing;
        if (first) first->transitionDidEnd();
        if (second) second->transitionDidEnd();
    }
    if (m_steps.completion) m_steps.completion();
}

} // namespace platform::detail
