#pragma once

#include <string_view>

#include "platform/ui/drawing/Color.h"

// Colours from hexadecimal codes, and the flat palette.
namespace ColorFlat {

// Every "#" is dropped; three digits are doubled and six made opaque; the text is then
// read as one hexadecimal number (after white space and an optional 0x) laid out as
// RR GG BB AA. Not validated: a text without digits gives clear black, a number beyond
// 32 bits all ones (opaque white).
platform::Color colorWithHexCode(std::string_view code);

platform::Color flatTurquoiseColor();
platform::Color flatGreenSeaColor();
platform::Color flatEmeraldColor();
platform::Color flatNephritisColor();
platform::Color flatPeterRiverColor();
platform::Color flatBelizeHoleColor();
platform::Color flatAmethystColor();
platform::Color flatWisteriaColor();
platform::Color flatWetAsphaltColor();
platform::Color flatMidNightColor();
platform::Color flatSunFlowerColor();
platform::Color flatOrangeColor();
platform::Color flatCarrotColor();
platform::Color flatPumpkinColor();
platform::Color flatAlizarinColor();
platform::Color flatPomegranateColor();
platform::Color flatCloudColor();
platform::Color flatSilverColor();
platform::Color flatConcreteColor();
platform::Color flatAsbestosColor();

} // namespace ColorFlat
