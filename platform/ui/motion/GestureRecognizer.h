#pragma once

#include <functional>

namespace platform {

class View;

// Turns touches on its view into one gesture and runs its handler. Kinds: tap, swipe.
class GestureRecognizer {
public:
    using Handler = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Handler handler) : m_handler(std::move(handler)) {}
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // The view it is attached to (not owned; the view owns its recognizers).
    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Runs the handler when enabled and attached.
    void recognize();

private:
    friend class View;
    Handler m_handler;
    View* m_view = nullptr;
    bool m_enabled = true;
};

} // namespace platform
