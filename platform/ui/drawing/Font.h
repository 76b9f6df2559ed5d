#pragma once

#include <optional>
#include <string>

#include "platform/ui/drawing/Geometry.h"

namespace platform {

// A typeface at a size in points. The platform's face names ("HelveticaNeue-Bold") are
// mapped onto installed families; text is measured and drawn with Pango.
class Font {
public:
    enum class Weight { Light, Regular, Medium, Bold };

    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);
    // A face by the platform's name; nullopt for a name it does not know.
    static std::optional<Font> named(const std::string& faceName, double pointSize);

    // The name asked for ("HelveticaNeue-Light"; ".SystemFont" and ".SystemFont-Bold" for
    // the system faces).
    const std::string& name() const { return m_name; }
    // The installed family that draws it.
    const std::string& familyName() const { return m_family; }
    Weight weight() const { return m_weight; }
    double pointSize() const { return m_pointSize; }
    Font withSize(double pointSize) const;

    bool operator==(const Font&) const = default;

private:
    Font(std::string name, std::string family, Weight weight, double pointSize);
    std::string m_name;
    std::string m_family;
    Weight m_weight = Weight::Regular;
    double m_pointSize = 0;
};

} // namespace platform
