#pragma once

#include <memory>
#include <vector>

#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/Geometry.h"

namespace platform {

// The drawing properties of a view that are not the view's own (corners, border,
// clipping), and extra drawn layers (gradients) in the view's coordinates.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // In the superlayer's coordinates (for a view's own layer: unused, the view's bounds).
    const Rect& frame() const { return m_frame; }
    void setFrame(const Rect& frame) { m_frame = frame; }
    Rect bounds() const { return {0, 0, m_frame.width(), m_frame.height()}; }

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { m_masksToBounds = masks; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color) { m_borderColor = color; }

    // Drawn in order over the owner's content, back to front.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    Layer* superlayer() const { return m_superlayer; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();

private:
    Rect m_frame;
    double m_cornerRadius = 0;
    bool m_masksToBounds = false;
    double m_borderWidth = 0;
    Color m_borderColor = Color::black();
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    Layer* m_superlayer = nullptr;
};

} // namespace platform
