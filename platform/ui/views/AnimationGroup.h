#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/motion/Animation.h"

namespace platform::detail {

class AnimationGroup;

// What an animation group moves: the animatable properties of one view. The view
// implements it; only the group calls it.
class AnimationTarget {
protected:
    virtual ~AnimationTarget() = default;

private:
    friend class AnimationGroup;
    // Sets the value without recording or interrupting anything.
    virtual void storeAnimated(AnimatedProperty property, const AnimatedValue& value) = 0;
    // Ends the animation of the property that is running, if any.
    virtual void interruptAnimation(AnimatedProperty property) = 0;
    // The group moves the property from now until it detaches.
    virtual void attachAnimation(AnimatedProperty property, const std::shared_ptr<AnimationGroup>& group) = 0;
    virtual void detachAnimation(AnimatedProperty property, const AnimationGroup* group) = 0;
};

// One animate() call: the property changes its block made, moved from their old to
// their new values by steps on the main run loop, and its completion.
class AnimationGroup : public std::enable_shared_from_this<AnimationGroup> {
public:
    static void run(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                    AnimationCompletion completion);
    // The group whose changes block is running (the innermost), if any.
    static AnimationGroup* capturing();
    // Runs `changes` as direct changes, even inside another group's changes block.
    static void runWithoutAnimation(const std::function<void()>& changes);

    AnimationGroup(double duration, double delay, AnimationOptions options, AnimationCompletion completion);
    // A view's setter inside the changes block reports its old and new value.
    void record(const std::weak_ptr<AnimationTarget>& view, AnimatedProperty property, const AnimatedValue& from,
                const AnimatedValue& to);
    // The view's property is taken over or set directly: it stays where it is now and
    // the group will not finish.
    void interrupt(const AnimationTarget* view, AnimatedProperty property);

private:
    struct Track {
        std::weak_ptr<AnimationTarget> view;
        const AnimationTarget* identity = nullptr;
        AnimatedProperty property;
        AnimatedValue from;
        AnimatedValue to;
        bool active = true;
    };

    void start();
    void scheduleStep();
    void step();
    void finish();
    void end(bool finished);
    bool hasActiveTracks() const;

    double m_duration;
    double m_delay;
    AnimationOptions m_options;
    AnimationCompletion m_completion;
    std::vector<Track> m_tracks;
    double m_startTime = 0;
    long m_frame = 0; // steps taken
    bool m_interrupted = false;
    bool m_ended = false;
    Observation m_stepTimer;
    Observation m_finishTimer;
};

} // namespace platform::detail
