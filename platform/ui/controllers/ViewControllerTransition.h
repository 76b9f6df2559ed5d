#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"

namespace platform {
class View;
}

namespace platform::detail {

class ViewControllerTransition;

// A controller as a transition moves it: told when the change starts and ends, and
// asked for its view to take away. ViewController implements it; only the transition
// calls it.
class TransitionParticipant {
protected:
    virtual ~TransitionParticipant() = default;

private:
    friend class ViewControllerTransition;
    virtual void transitionWillBegin(bool appearing, bool animated) = 0;
    virtual void transitionDidEnd() = 0;
    // Its view when loaded, else none (a transition loads no view).
    virtual std::shared_ptr<View> loadedView() = 0;
};

// One change of the controller on screen (push, pop, tab selection, presentation,
// dismissal): the will-calls at its start, the views moved, and at its end the did-calls
// and the completion. Animated, the end comes after `duration` on the run loop's clock;
// otherwise everything happens inside run().
//
// A new transition first finishes any that is still running, so the lifecycle calls of
// two changes never interleave.
class ViewControllerTransition : public std::enable_shared_from_this<ViewControllerTransition> {
public:
    static constexpr double duration = 0.35;

    // Navigation and tab changes end the old screen first; a full-screen presentation or
    // dismissal lets the new screen appear before the covered one is done.
    enum class DidOrder { DisappearingFirst, AppearingFirst };

    struct Steps {
        std::shared_ptr<TransitionParticipant> disappearing; // may be null
        std::shared_ptr<TransitionParticipant> appearing; // may be null
        bool animated = false;
        // Whether the two controllers hear appearance calls (their container is on screen).
        bool notifiesAppearance = false;
        DidOrder didOrder = DidOrder::DisappearingFirst;
        // Sets the views' end state; run inside an animation block when animated.
        std::function<void()> moveViews;
        // Before the did-calls: takes away the views that are gone.
        std::function<void()> removeViews;
        // After the did-calls.
        std::function<void()> completion;
    };

    static void run(Steps steps);
    // A change without motion (tabs, a window's root): the disappearing controller's view
    // leaves its superview before the did-calls.
    static void replaceWithoutMotion(std::shared_ptr<TransitionParticipant> disappearing,
                                     std::shared_ptr<TransitionParticipant> appearing, bool notifiesAppearance);
    // Ends every running transition at once (its views jump to their end state).
    static void finishRunning();

    explicit ViewControllerTransition(Steps steps) : m_steps(std::move(steps)) {}

private:
    void start();
    void finish();

    Steps m_steps;
    Observation m_timer;
    bool m_finished = false;
};

} // namespace platform::detail
