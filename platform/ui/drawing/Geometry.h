#pragma once

#include <algorithm>
#include <initializer_list>

namespace platform {

// Lengths are points: the unit views are laid out in, independent of the pixel density.
struct Point {
    double x = 0;
    double y = 0;

    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
    Point operator*(double factor) const { return {x * factor, y * factor}; }
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    Size operator*(double factor) const { return {width * factor, height * factor}; }
    bool operator==(const Size&) const = default;
};

// Insets of a rectangle's four edges, positive inwards.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point rectOrigin, Size rectSize) : origin(rectOrigin), size(rectSize) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double midX() const { return origin.x + size.width / 2; }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }

    // No area: a zero or negative width or height.
    bool isEmpty() const { return !(size.width > 0 && size.height > 0); }
    // Points on the left and top edges are inside, those on the right and bottom are not.
    bool containsPoint(Point point) const;
    bool contains(const Rect& other) const;
    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
    // The common part; an empty rectangle at the origin when there is none.
    Rect intersection(const Rect& other) const;
    // The smallest rectangle holding both; an empty rectangle counts as absent.
    Rect unionWith(const Rect& other) const;
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // The same rectangle with a non-negative width and height.
    Rect standardized() const { return {minX(), minY(), maxX() - minX(), maxY() - minY()}; }

    bool operator==(const Rect&) const = default;
};

// The smallest rectangle holding all the points (an empty one at the origin for none).
Rect boundingRect(std::initializer_list<Point> points);

// Whether two values differ by no more than `tolerance` (for comparisons after arithmetic).
inline bool nearlyEqual(double a, double b, double tolerance = 1e-9) {
    return a - b <= tolerance && b - a <= tolerance;
}
bool nearlyEqual(const Point& a, const Point& b, double tolerance = 1e-9);
bool nearlyEqual(const Size& a, const Size& b, double tolerance = 1e-9);
bool nearlyEqual(const Rect& a, const Rect& b, double tolerance = 1e-9);

} // namespace platform
