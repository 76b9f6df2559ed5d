#pragma once

#include <cstdint>

namespace platform {

// A colour in the device RGB space, each component from 0 to 1 (not premultiplied).
struct Color {
    double r = 0; // red
    double g = 0; // green
    double b = 0; // blue
    double a = 0; // alpha

    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

    // A grey: white 0 is black, 1 is white.
    static constexpr Color white(double whiteLevel, double alphaLevel = 1) {
        return {whiteLevel, whiteLevel, whiteLevel, alphaLevel};
    }
    // From 8-bit components (0 to 255).
    static constexpr Color rgb8(int red, int green, int blue, int alpha = 255) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
    }

    // The platform's named colours.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return white(0); }
    static constexpr Color white() { return white(1); }
    static constexpr Color gray() { return white(0.5); }
    static constexpr Color lightGray() { return white(2.0 / 3.0); }
    static constexpr Color darkGray() { return white(1.0 / 3.0); }
    static constexpr Color red() { return {1, 0, 0}; }
    static constexpr Color green() { return {0, 1, 0}; }
    static constexpr Color blue() { return {0, 0, 1}; }
    static constexpr Color cyan() { return {0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0}; }
    static constexpr Color magenta() { return {1, 0, 1}; }
    static constexpr Color orange() { return {1, 0.5, 0}; }
    static constexpr Color purple() { return {0.5, 0, 0.5}; }
    static constexpr Color brown() { return {0.6, 0.4, 0.2}; }
    // The tint of controls when no view sets one.
    static constexpr Color systemBlue() { return {0, 122 / 255.0, 1}; }

    Color withAlpha(double alphaLevel) const { return {r, g, b, alphaLevel}; }
    // The colour `fraction` of the way from `from` to `to` (straight, component by component).
    static Color interpolate(const Color& from, const Color& to, double fraction);
    // Whether every component differs by no more than `tolerance` (default: half of 1/255).
    bool isClose(const Color& other, double tolerance = 0.5 / 255) const;

    bool operator==(const Color&) const = default;
};

} // namespace platform
