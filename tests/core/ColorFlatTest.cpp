#include <gtest/gtest.h>

#include "core/categories/ColorFlat.h"

using platform::Color;

TEST(ColorFlat, HexCodes) {
    struct Case {
        const char* code;
        Color expected;
    };
    const Case cases[] = {
        {"15CF64", Color::rgb8(21, 207, 100)},
        {"#15CF64", Color::rgb8(21, 207, 100)},
        {"1#5CF64", Color::rgb8(21, 207, 100)},
        {"15cf64", Color::rgb8(21, 207, 100)},
        {"abc", Color::rgb8(170, 187, 204)},
        {"aabbcc", Color::rgb8(170, 187, 204)},
        {"aabbccff", Color::rgb8(170, 187, 204)},
        {"#a#b#c#", Color::rgb8(170, 187, 204)},
        {"15CF6480", Color::rgb8(21, 207, 100, 128)},
        {"21cf87", Color::rgb8(33, 207, 135)},
        {"676767", Color::rgb8(103, 103, 103)},
        {"555555", Color::rgb8(85, 85, 85)},
        // Lengths other than 3 and 6 are read as one number into the low bytes.
        {"0x1b9d59", Color::rgb8(0, 27, 157, 89)},
        {"0x3bbd79", Color::rgb8(0, 59, 189, 121)},
        {"abcd", Color::rgb8(0, 0, 171, 205)},
        {" 15CF6480", Color::rgb8(21, 207, 100, 128)},
        {"15CF6480zz", Color::rgb8(21, 207, 100, 128)},
        // Nothing readable: clear; more than 32 bits: all ones.
        {"", Color::clear()},
        {"#", Color::clear()},
        {"0x", Color::clear()},
        {"gg0000", Color::clear()},
        {"123456789", Color::rgb8(255, 255, 255, 255)},
    };
    for (const auto& c : cases) {
        Color color = ColorFlat::colorWithHexCode(c.code);
        EXPECT_TRUE(color.isClose(c.expected, 1e-6))
            << '"' << c.code << "\" gave " << color.r * 255 << ' ' << color.g * 255 << ' ' << color.b * 255 << ' '
            << color.a * 255;
    }
}

TEST(ColorFlat, Palette) {
    struct Case {
        Color (*method)();
        int red, green, blue;
    };
    using namespace ColorFlat;
    const Case cases[] = {
        {flatTurquoiseColor, 26, 188, 156},    {flatGreenSeaColor, 22, 160, 133},
        {flatEmeraldColor, 46, 204, 113},      {flatNephritisColor, 39, 174, 96},
        {flatPeterRiverColor, 52, 152, 219},   {flatBelizeHoleColor, 41, 128, 185},
        {flatAmethystColor, 155, 89, 182},     {flatWisteriaColor, 142, 68, 173},
        {flatWetAsphaltColor, 52, 73, 94},     {flatMidNightColor, 44, 62, 80},
        {flatSunFlowerColor, 241, 196, 15},    {flatOrangeColor, 243, 156, 18},
        {flatCarrotColor, 230, 126, 34},       {flatPumpkinColor, 211, 84, 0},
        {flatAlizarinColor, 231, 76, 60},      {flatPomegranateColor, 192, 57, 43},
        {flatCloudColor, 236, 240, 241},       {flatSilverColor, 189, 195, 199},
        {flatConcreteColor, 149, 165, 166},    {flatAsbestosColor, 127, 140, 141},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.method(), Color::rgb8(c.red, c.green, c.blue)) << c.red << ' ' << c.green << ' ' << c.blue;
    }
}
