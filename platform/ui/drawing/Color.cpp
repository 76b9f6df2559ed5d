/*
 * Mixes and compares colours component by component, alpha included.
 */
#include "platform/ui/drawing/Color.h"

#include <cmath>

namespace platform {

Color Color::interpolate(const Color& from, const Color& to, double fraction) {
    // Not clamped: fraction 0 gives from, 1 gives to, and 1.5 goes half again past to.
    auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

bool Color::isClose(const Color& other, double tolerance) const {
    return std::fabs(r - other.r) <= tolerance && std::fabs(g - other.g) <= tolerance &&
           std::fabs(b - other.b) <= tolerance && std::fabs(a - other.a) <= tolerance;
}

} // namespace platform
