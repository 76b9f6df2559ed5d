#pragma once

#include <functional>
#include <vector>

#include "platform/ui/views/View.h"

namespace platform {

// Control states as the platform numbers them; a state may combine flags.
enum class ControlState : unsigned { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2 };
constexpr ControlState operator|(ControlState a, ControlState b) {
    return static_cast<ControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel, ValueChanged };

// A view that turns touches into events with actions: highlighted while touched, and
// touch-up-inside when the touch ends inside its bounds.
class Control : public View {
public:
    using Action = std::function<void()>;
    using View::View;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The combined flags of the three.
    ControlState state() const;

    // Actions run in the order added.
    void addAction(ControlEvent event, Action action);
    void sendActions(ControlEvent event);

    void touchesBegan(Point point) override;
    void touchesMoved(Point point) override;
    void touchesEnded(Point point) override;
    void touchesCancelled() override;

    // An enabled control takes the keyboard focus; Enter and Space press it as a tap does.
    bool canBecomeFocused() const override { return m_enabled; }
    bool keyPressed(Key key) override;

protected:
    virtual void stateDidChange() {}

private:
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    std::vector<std::pair<ControlEvent, Action>> m_actions;
};

} // namespace platform
