/*
 * Implements the rectangle tests and set operations whose one-line members live in the header;
 * they all go through minX, maxX, minY and maxY, so a rectangle with a negative width or height is
 * treated as its standardized form.
 */
#include "platform/ui/drawing/Geometry.h"

namespace platform {

bool Rect::containsPoint(Point point) const {
    if (isEmpty()) return false;
    // Half-open: for 0,0,10,10 the point (0,0) is inside and (10,5) is not.
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    // Shared edges count, so a rectangle contains itself; an empty rectangle is contained by
    // nothing and contains nothing.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

Rect Rect::intersection(const Rect& other) const {
    double left = std::max(minX(), other.minX());
    double right = std::min(maxX(), other.maxX());
    double top = std::max(minY(), other.minY());
    double bottom = std::min(maxY(), other.maxY());
    // Rectangles that only touch, such as 0,0,10,10 and 10,0,5,5, give right equal to left and so
    // no intersection.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

Rect Rect::unionWith(const Rect& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    double left = std::min(minX(), other.minX());
    double top = std::min(minY(), other.minY());
    return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
}

Rect Rect::insetBy(double dx, double dy) const {
    Rect base = standardized();
    // Insets larger than half the size leave a negative width or height, which isEmpty then
    // reports.
    return {base.origin.x + dx, base.origin.y + dy, base.size.width - 2 * dx, base.size.height - 2 * dy};
}

Rect Rect::inset(const EdgeInsets& insets) const {
    Rect base = standardized();
    return {base.origin.x + insets.left, base.origin.y + insets.top, base.size.width - insets.left - insets.right,
            base.size.height - insets.top - insets.bottom};
}

Rect boundingRect(std::initializer_list<Point> points) {
    if (points.size() == 0) return {};
    Point first = *points.begin();
    // Seeded from the first point so that the extremes start inside the set rather than at zero.
    double left = first.x, right = first.x, top = first.y, bottom = first.y;
    for (const Point& point : points) {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    return {left, top, right - left, bottom - top};
}

bool nearlyEqual(const Point& a, const Point& b, double tolerance) {
    return nearlyEqual(a.x, b.x, tolerance) && nearlyEqual(a.y, b.y, tolerance);
}

bool nearlyEqual(const Size& a, const Size& b, double tolerance) {
    return nearlyEqual(a.width, b.width, tolerance) && nearlyEqual(a.height, b.height, tolerance);
}

bool nearlyEqual(const Rect& a, const Rect& b, double tolerance) {
    return nearlyEqual(a.origin, b.origin, tolerance) && nearlyEqual(a.size, b.size, tolerance);
}

} // namespace platform
