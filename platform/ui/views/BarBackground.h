#pragma once

#include <optional>

#include "platform/ui/drawing/Color.h"

namespace platform {

// The background of a navigation or tab bar: its bar tint or the platform's near-white,
// let through in part when the bar is translucent.
inline Color barBackgroundColor(const std::optional<Color>& barTint, bool translucent) {
    constexpr Color defaultBarColor = Color::white(0.97);
    constexpr double translucentAlpha = 0.85;
    Color base = barTint.value_or(defaultBarColor);
    return translucent ? base.withAlpha(base.a * translucentAlpha) : base;
}

} // namespace platform
