/*
 * Builds, combines, inverts and applies the 2-D affine transforms declared in the header, using
 * the row-vector form of its formula, so the left operand of a concatenation acts first.
 */
#include "platform/ui/drawing/AffineTransform.h"

#include <cmath>

namespace platform {

AffineTransform AffineTransform::rotation(double radians) {
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

// Row vector times matrix: translation(10,0) concatenating scale(2,2) gives tx 20, moving first
// and then scaling.
AffineTransform AffineTransform::concatenating(const AffineTransform& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
            tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    double determinant = a * d - b * c;
    // Only an exact zero counts; a nearly singular matrix still inverts, to very large values.
    if (determinant == 0) return *this;
    return {d / determinant, -b / determinant, -c / determinant, a / determinant,
            (c * ty - d * tx) / determinant, (b * tx - a * ty) / determinant};
}

Rect AffineTransform::apply(const Rect& rect) const {
    return boundingRect({apply(Point{rect.minX(), rect.minY()}), apply(Point{rect.maxX(), rect.minY()}),
                         apply(Point{rect.minX(), rect.maxY()}), apply(Point{rect.maxX(), rect.maxY()})});
}

} // namespace platform
