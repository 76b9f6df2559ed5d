/*
 * A gesture recognizer that holds a bit set of swipe directions, combined with operator|, and
 * tests a direction against that set.
 */
#pragma once

#include "platform/ui/motion/GestureRecognizer.h"

namespace platform {

// The platform's swipe directions; a recognizer may accept several.
enum class SwipeDirection : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
constexpr SwipeDirection operator|(SwipeDirection a, SwipeDirection b) {
    return static_cast<SwipeDirection>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    SwipeGestureRecognizer(SwipeDirection direction, Handler handler)
        : GestureRecognizer(std::move(handler)), m_direction(direction) {}

    SwipeDirection direction() const { return m_direction; }
    bool accepts(SwipeDirection direction) const {
        // True when any bit is shared: Left | Up accepts Up, and accepts(Left | Down) is also true
        // because Left overlaps.
        return (static_cast<unsigned>(m_direction) & static_cast<unsigned>(direction)) != 0;
    }

private:
    SwipeDirection m_direction;
};

} // namespace platform
