/*
 * Makes fonts that keep the face name asked for but always draw with one installed sans family,
 * taking the weight from a fixed table of known platform faces; the system faces get their own
 * dotted names.
 */
#include "platform/ui/drawing/Font.h"

#include <array>
#include <string_view>


namespace platform {
namespace {

// The installed family that stands in for the platform's faces.
constexpr const char* sansFamily = "DejaVu Sans";

struct Face {
    std::string_view name;
    Font::Weight weight;
};

// Weight has only four values, so the thin faces draw as Light and a semibold face draws as Bold.
constexpr std::array knownFaces{
    Face{"HelveticaNeue", Font::Weight::Regular},       Face{"HelveticaNeue-Bold", Font::Weight::Bold},
    Face{"HelveticaNeue-Light", Font::Weight::Light},   Face{"HelveticaNeue-Thin", Font::Weight::Light},
    Face{"HelveticaNeue-UltraLight", Font::Weight::Light}, Face{"HelveticaNeue-Medium", Font::Weight::Medium},
    Face{"Helvetica", Font::Weight::Regular},           Face{"Helvetica-Bold", Font::Weight::Bold},
    Face{"Helvetica-Light", Font::Weight::Light},       Face{"Arial", Font::Weight::Regular},
    Face{"ArialMT", Font::Weight::Regular},             Face{"Arial-BoldMT", Font::Weight::Bold},
    Face{"PingFangSC-Regular", Font::Weight::Regular},  Face{"PingFangSC-Medium", Font::Weight::Medium},
    Face{"PingFangSC-Light", Font::Weight::Light},      Face{"PingFangSC-Semibold", Font::Weight::Bold},
};

} // namespace

Font::Font(std::string name, std::string family, Weight weight, double pointSize)
    : m_name(std::move(name)), m_family(std::move(family)), m_weight(weight), m_pointSize(pointSize) {}

Font Font::systemFont(double pointSize) { return Font(".SystemFont", sansFamily, Weight::Regular, pointSize); }

Font Font::boldSystemFont(double pointSize) { return Font(".SystemFont-Bold", sansFamily, Weight::Bold, pointSize); }

std::optional<Font> Font::named(const std::string& faceName, double pointSize) {
    // Names are compared exactly and case-sensitively, in table order; a name outside the table
    // gives nullopt rather than a substitute.
    for (const Face& face : knownFaces) {
        if (face.name == faceName) return Font(faceName, sansFamily, face.weight, pointSize);
    }
    return std::nullopt;
}

// Keeps the name, family and weight, so a named face stays that face at the new size.
Font Font::withSize(double pointSize) const { return Font(m_name, m_family, m_weight, pointSize); }

} // namespace platform
