/*
 * Maps animation progress to eased fractions and blends values between two AnimatedValues.
 * animationCurveValue clamps progress and evaluates a cubic-Bézier timing curve by searching for
 * its parameter t. interpolate mixes each kind of value component by component and hands Colors to
 * Color::interpolate.
 */
#include "platform/ui/motion/Animation.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// A timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1), read at x = progress.
double cubicBezier(double x1, double y1, double x2, double y2, double progress) {
    auto coordinate = [](double p1, double p2, double t) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // x(t) rises monotonically for these curves, so bisection finds t.
    double low = 0, high = 1, t = progress;
    // 60 halvings leave an interval of 2^-60, finer than a double near 1 can resolve.
    for (int i = 0; i < 60; ++i) {
        t = (low + high) / 2;
        if (coordinate(x1, x2, t) < progress) low = t;
        else high = t;
    }
    return coordinate(y1, y2, t);
}

Point mix(Point a, Point b, double f) { return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; }
double mix(double a, double b, double f) { return a + (b - a) * f; }

} // namespace

double animationCurveValue(AnimationCurve curve, double progress) {
    progress = std::clamp(progress, 0.0, 1.0);
    // Endpoints return exactly, so an animation lands on its target without any error from the
    // search.
    if (progress == 0 || progress == 1) return progress;
    switch (curve) {
    case AnimationCurve::Linear: return progress;
    case AnimationCurve::EaseIn: return cubicBezier(0.42, 0, 1, 1, progress);
    case AnimationCurve::EaseOut: return cubicBezier(0, 0, 0.58, 1, progress);
    case AnimationCurve::EaseInOut: return cubicBezier(0.42, 0, 0.58, 1, progress);
    }
    return progress;
}

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double f) {
    // Values of different kinds cannot be mixed, so the result jumps: from while f is below 1, to
    // from there on.
    if (from.index() != to.index()) return f < 1 ? from : to;
    if (auto* a = std::get_if<Point>(&from)) return mix(*a, std::get<Point>(to), f);
    if (auto* a = std::get_if<Rect>(&from)) {
        const Rect& b = std::get<Rect>(to);
        // Origin and size are mixed separately, so width and height move linearly too.
        return Rect{mix(a->origin, b.origin, f), Size{mix(a->width(), b.width(), f), mix(a->height(), b.height(), f)}};
    }
    if (auto* a = std::get_if<double>(&from)) return mix(*a, std::get<double>(to), f);
    if (auto* a = std::get_if<Color>(&from)) return Color::interpolate(*a, std::get<Color>(to), f);
    // The remaining kind is AffineTransform, whose six entries are mixed one by one.
    const auto& a = std::get<AffineTransform>(from);
    const auto& b = std::get<AffineTransform>(to);
    return AffineTransform{mix(a.a, b.a, f), mix(a.b, b.b, f), mix(a.c, b.c, f), mix(a.d, b.d, f), mix(a.tx, b.tx, f),
                           mix(a.ty, b.ty, f)};
}

} // namespace platform
