/*
 * Finds an alert shown in a window and reads its button titles, for tests that check alerts.
 */
#include "tests/support/AlertCards.h"

#include "platform/components/AlertOverlay.h"

namespace parvela::test {

std::shared_ptr<platform::AlertCard> topAlertCard(const platform::Window& window) {
    // Only the window's last subview is looked at. If that is not an AlertOverlay, or its card is
    // not an AlertCard, the result is nullptr.
    if (window.subviews().empty()) return nullptr;
    auto overlay = std::dynamic_pointer_cast<platform::AlertOverlay>(window.subviews().back());
    if (!overlay) return nullptr;
    return std::dynamic_pointer_cast<platform::AlertCard>(overlay->card());
}

std::vector<std::string> buttonTitles(const platform::AlertCard& card) {
    std::vector<std::string> titles;
    for (const auto& button : card.buttons()) {
        // A button with no normal title gives "", so each title stays at its button's index.
        titles.push_back(button->titleForState(platform::ControlState::Normal).value_or(""));
    }
    return titles;
}

} // namespace parvela::test
