#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The look of an alert card's button, numbered as the system passes them.
enum class AlertActionStyle : unsigned { Default = 0, Cancel = 1, Destructive = 2 };

// One button of an alert card: its title, its style and what a tap on it runs.
class AlertAction {
public:
    using Handler = std::function<void(const AlertAction&)>;

    AlertAction(std::string title, AlertActionStyle style, Handler handler = {});
    static std::shared_ptr<AlertAction> make(std::string title, AlertActionStyle style, Handler handler = {});

    const std::string& title() const { return m_title; }
    AlertActionStyle style() const { return m_style; }
    // Runs the handler, if any, with this action.
    void run() const;

private:
    std::string m_title;
    AlertActionStyle m_style;
    Handler m_handler;
};

} // namespace platform
