#pragma once

#include <vector>

#include "platform/ui/views/Layer.h"

namespace platform {

// An axial gradient filling its frame. Points are in the unit square of the layer
// ((0, 0) top left, (1, 1) bottom right); the default runs from top to bottom.
class GradientLayer : public Layer {
public:
    const std::vector<Color>& colors() const { return m_colors; }
    void setColors(std::vector<Color> colors) { m_colors = std::move(colors); }
    // The stop of each colour from 0 to 1; empty: spread evenly.
    const std::vector<double>& locations() const { return m_locations; }
    void setLocations(std::vector<double> locations) { m_locations = std::move(locations); }
    const Point& startPoint() const { return m_startPoint; }
    void setStartPoint(Point point) { m_startPoint = point; }
    const Point& endPoint() const { return m_endPoint; }
    void setEndPoint(Point point) { m_endPoint = point; }

    // The stops as drawn: one location per colour (given, or evenly spread).
    std::vector<double> effectiveLocations() const;
    // The colour at a fraction of the way from the start point to the end point.
    Color colorAt(double fraction) const;

private:
    std::vector<Color> m_colors;
    std::vector<double> m_locations;
    Point m_startPoint{0.5, 0};
    Point m_endPoint{0.5, 1};
};

} // namespace platform
