#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The platform's simple alert: a title, a message and buttons, the cancel button first.
// Shown alerts are kept in a list that the window draws and tests read; tapping a button
// (clickButton) runs the handler and takes the alert away.
class AlertView : public std::enable_shared_from_this<AlertView> {
public:
    using ClickHandler = std::function<void(AlertView&, int buttonIndex)>;

    AlertView(std::optional<std::string> title, std::optional<std::string> message,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

    const std::optional<std::string>& title() const { return m_title; }
    const std::optional<std::string>& message() const { return m_message; }
    // Cancel button first (index 0) when there is one, then the others.
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    // -1 without a cancel button.
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    void setClickHandler(ClickHandler handler) { m_clickHandler = std::move(handler); }

    // Puts the alert on top of the shown ones (the list holds it until it goes).
    void show();
    bool isVisible() const;
    // The user tapped a button: the alert goes, then the handler runs.
    void clickButton(int buttonIndex);
    void dismiss();

    // The shown alerts, oldest first.
    static const std::vector<std::shared_ptr<AlertView>>& visibleAlerts();
    // Called after an alert is shown or has gone (the window redraws).
    static void setVisibilityObserver(std::function<void(AlertView&, bool visible)> observer);
    // Takes every alert away without handlers (tests start from none).
    static void dismissAll();

private:
    std::optional<std::string> m_title;
    std::optional<std::string> m_message;
    std::vector<std::string> m_buttonTitles;
    bool m_hasCancel = false;
    ClickHandler m_clickHandler;
};

} // namespace platform
