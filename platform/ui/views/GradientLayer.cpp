/*
 * Resolves a gradient's colour stops and samples it by interpolating linearly between neighbouring
 * stops.
 */
#include "platform/ui/views/GradientLayer.h"

namespace platform {

std::vector<double> GradientLayer::effectiveLocations() const {
    // Any count of locations other than the colours' count is replaced: three colours give 0, 0.5
    // and 1.
    if (m_locations.size() == m_colors.size()) return m_locations;
    std::vector<double> spread;
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        spread.push_back(m_colors.size() == 1 ? 0.0 : double(i) / double(m_colors.size() - 1));
    }
    return spread;
}

Color GradientLayer::colorAt(double fraction) const {
    if (m_colors.empty()) return Color::clear();
    std::vector<double> stops = effectiveLocations();
    if (fraction <= stops.front()) return m_colors.front();
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (fraction <= stops[i]) {
            double span = stops[i] - stops[i - 1];
            // Coinciding stops take the later colour; with stops 0, 0.5 and 1, the fraction 0.75
            // lies halfway from the second colour to the third.
            double along = span > 0 ? (fraction - stops[i - 1]) / span : 1;
            return Color::interpolate(m_colors[i - 1], m_colors[i], along);
        }
    }
    return m_colors.back();
}

} // namespace platform
