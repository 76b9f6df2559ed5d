#pragma once

#include "platform/ui/drawing/Geometry.h"

namespace platform {

// A 2-D affine transform of a view about its centre: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by `other`.
    AffineTransform concatenating(const AffineTransform& other) const;
    // The inverse; a transform that cannot be inverted (a zero scale) is returned unchanged.
    AffineTransform inverted() const;
    Point apply(Point point) const { return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& rect) const;

    bool operator==(const AffineTransform&) const = default;
};

} // namespace platform
