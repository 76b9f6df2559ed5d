#include "platform/ui/views/AnimationGroup.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {
namespace {

// Clock times closer than this are the same moment (sums of seconds are inexact).
constexpr double clockTolerance = 1e-9;

// Blocks may animate inside blocks; each setter reports to the innermost.
std::vector<AnimationGroup*>& captureStack() {
    static std::vector<AnimationGroup*> stack;
    return stack;
}

} // namespace

AnimationGroup* AnimationGroup::capturing() {
    auto& stack = captureStack();
    return stack.empty() ? nullptr : stack.back();
}

AnimationGroup::AnimationGroup(double duration, double delay, AnimationOptions options, AnimationCompletion completion)
    : m_duration(std::max(0.0, duration)), m_delay(std::max(0.0, delay)), m_options(options),
      m_completion(std::move(completion)) {}

void AnimationGroup::run(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                         AnimationCompletion completion) {
    auto group = std::make_shared<AnimationGroup>(duration, delay, options, std::move(completion));
    captureStack().push_back(group.get());
    if (changes) changes();
    captureStack().pop_back();
    group->start();
}

void AnimationGroup::runWithoutAnimation(const std::function<void()>& changes) {
    captureStack().push_back(nullptr);
    if (changes) changes();
    captureStack().pop_back();
}

void AnimationGroup::record(const std::weak_ptr<AnimationTarget>& view, AnimatedProperty property,
                            const AnimatedValue& from, const AnimatedValue& to) {
    auto held = view.lock();
    if (!held) return; // a view nobody shares cannot be animated; it just changes
    for (Track& track : m_tracks) {
        if (track.identity == held.get() && track.property == property && !track.view.expired()) {
            track.to = to;
            return;
        }
    }
    m_tracks.push_back({view, held.get(), property, from, to});
}

void AnimationGroup::start() {
    bool immediate = m_duration <= 0 && m_delay <= 0;
    for (Track& track : m_tracks) {
        auto view = track.view.lock();
        if (!view) continue;
        if (immediate) {
            view->interruptAnimation(track.property);
        } else {
            // The block left the new values in place; the motion starts from the old ones.
            view->storeAnimated(track.property, track.from);
            view->attachAnimation(track.property, shared_from_this());
        }
    }
    if (immediate || m_tracks.empty()) {
        end(true);
        return;
    }
    RunLoop& loop = RunLoop::main();
    m_startTime = loop.now();
    scheduleStep();
    m_finishTimer = loop.scheduleOnce(m_delay + m_duration - clockTolerance, [self = shared_from_this()]() {
        auto group = self; // keeps the group while the run loop frees this closure
        group->finish();
    });
}

// Steps fall on whole frames counted from the start (not on sums of frame lengths), a
// hair early, so that advancing the clock to a frame's time always includes its step.
void AnimationGroup::scheduleStep() {
    RunLoop& loop = RunLoop::main();
    double due = m_startTime + double(m_frame + 1) / animationFrameRate - clockTolerance;
    m_stepTimer = loop.scheduleOnce(due - loop.now(), [self = shared_from_this()]() {
        auto group = self;
        group->step();
    });
}

void AnimationGroup::step() {
    if (m_ended) return;
    // On a real clock a late step catches up to the frame it is in.
    double frames = (RunLoop::main().now() - m_startTime) * animationFrameRate;
    m_frame = std::max(m_frame + 1, static_cast<long>(std::floor(frames + 1e-6)));
    double elapsed = double(m_frame) / animationFrameRate - m_delay;
    if (elapsed >= 0) {
        double fraction = m_duration > 0 ? animationCurveValue(m_options.curve, elapsed / m_duration) : 1;
        for (const Track& track : m_tracks) {
            if (!track.active) continue;
            if (auto view = track.view.lock()) {
                view->storeAnimated(track.property, interpolate(track.from, track.to, fraction));
            }
        }
    }
    if (!m_ended) scheduleStep();
}

void AnimationGroup::finish() {
    if (m_ended) return;
    for (Track& track : m_tracks) {
        if (!track.active) continue;
        track.active = false;
        if (auto view = track.view.lock()) {
            view->storeAnimated(track.property, track.to);
            view->detachAnimation(track.property, this);
        }
    }
    end(!m_interrupted);
}

void AnimationGroup::interrupt(const AnimationTarget* view, AnimatedProperty property) {
    for (Track& track : m_tracks) {
        if (track.active && track.identity == view && track.property == property) {
            track.active = false;
            m_interrupted = true;
        }
    }
    if (!m_ended && m_stepTimer.isActive() && !hasActiveTracks()) end(false);
}

bool AnimationGroup::hasActiveTracks() const {
    return std::any_of(m_tracks.begin(), m_tracks.end(), [](const Track& track) { return track.active; });
}

void AnimationGroup::end(bool finished) {
    if (m_ended) return;
    m_ended = true;
    m_stepTimer.end();
    m_finishTimer.end();
    if (m_completion) {
        RunLoop::main().post([completion = std::move(m_completion), finished]() { completion(finished); });
        m_completion = nullptr;
    }
}

} // namespace platform::detail
