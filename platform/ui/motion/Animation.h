#pragma once

#include <functional>
#include <variant>

#include "platform/ui/drawing/AffineTransform.h"
#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Geometry.h"

namespace platform {

// Whether a change shows as an animation or happens at once (arguments named `animated`
// on the platform: pushViewController(page, Animated::Yes)).
enum class Animated { No, Yes };

// The pace of an animation over its duration.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // Touches still reach the animated views (they always do here; kept for callers).
    bool allowUserInteraction = false;
};

// Runs when an animation ends: finished is false when it was replaced by another
// animation of one of its properties, or removed, before its end.
using AnimationCompletion = std::function<void(bool finished)>;

// The view properties that animate. A frame change animates the centre and the bounds.
enum class AnimatedProperty { Center, Bounds, Alpha, BackgroundColor, Transform };
using AnimatedValue = std::variant<Point, Rect, double, Color, AffineTransform>;
// The value `fraction` of the way from `from` to `to` (both of the same kind).
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double fraction);

// The fraction of an animation's change reached at `progress` (0 to 1) of its time.
double animationCurveValue(AnimationCurve curve, double progress);

// Frames per second of animation steps on the run loop.
inline constexpr double animationFrameRate = 60;

} // namespace platform
