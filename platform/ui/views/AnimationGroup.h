#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/motion/Animation.h"

namespace platform {
class View;
}

namespace platform::detail {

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
    void record(View& view, AnimatedProperty property, const AnimatedValue& from, const AnimatedValue& to);
    // The view's property is taken over or set directly: it stays where it is now and
    // the group will not finish.
    void interrupt(const View* view, AnimatedProperty property);

private:
    struct Track {
        std::weak_ptr<View> view;
        const View* identity = nullptr;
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
