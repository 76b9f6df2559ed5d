#include "core/categories/ColorFlat.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <string>

namespace ColorFlat {
namespace {

// The platform scanner's hexadecimal rule: white space and a 0x prefix are skipped,
// digits are read up to the first other character; too many digits saturate.
std::uint32_t scanHexInt(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (text.substr(at, 2) == "0x" || text.substr(at, 2) == "0X") at += 2;
    std::uint64_t value = 0;
    for (; at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])); ++at) {
        char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
        value = value * 16 + static_cast<std::uint64_t>(digit <= '9' ? digit - '0' : digit - 'a' + 10);
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

// A byte of the colour as a component, in single precision like the platform's.
double component(std::uint32_t value, int shift) {
    return static_cast<double>(static_cast<float>((value >> shift) & 0xff) / 255.0f);
}

platform::Color opaque(int red, int green, int blue) { return platform::Color::rgb8(red, green, blue); }

} // namespace

platform::Color colorWithHexCode(std::string_view code) {
    std::string digits;
    for (char c : code) {
        if (c != '#') digits += c;
    }
    if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() == 6) digits += "ff";
    std::uint32_t value = scanHexInt(digits);
    return {component(value, 24), component(value, 16), component(value, 8), component(value, 0)};
}

platform::Color flatTurquoiseColor() { return opaque(26, 188, 156); }
platform::Color flatGreenSeaColor() { return opaque(22, 160, 133); }
platform::Color flatEmeraldColor() { return opaque(46, 204, 113); }
platform::Color flatNephritisColor() { return opaque(39, 174, 96); }
platform::Color flatPeterRiverColor() { return opaque(52, 152, 219); }
platform::Color flatBelizeHoleColor() { return opaque(41, 128, 185); }
platform::Color flatAmethystColor() { return opaque(155, 89, 182); }
platform::Color flatWisteriaColor() { return opaque(142, 68, 173); }
platform::Color flatWetAsphaltColor() { return opaque(52, 73, 94); }
platform::Color flatMidNightColor() { return opaque(44, 62, 80); }
platform::Color flatSunFlowerColor() { return opaque(241, 196, 15); }
platform::Color flatOrangeColor() { return opaque(243, 156, 18); }
platform::Color flatCarrotColor() { return opaque(230, 126, 34); }
platform::Color flatPumpkinColor() { return opaque(211, 84, 0); }
platform::Color flatAlizarinColor() { return opaque(231, 76, 60); }
platform::Color flatPomegranateColor() { return opaque(192, 57, 43); }
platform::Color flatCloudColor() { return opaque(236, 240, 241); }
platform::Color flatSilverColor() { return opaque(189, 195, 199); }
platform::Color flatConcreteColor() { return opaque(149, 165, 166); }
platform::Color flatAsbestosColor() { return opaque(127, 140, 141); }

} // namespace ColorFlat
