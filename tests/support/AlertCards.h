#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/components/AlertCard.h"
#include "platform/ui/controllers/Window.h"

namespace parvela::test {

// The alert card on top of the window, or nullptr when none is shown.
std::shared_ptr<platform::AlertCard> topAlertCard(const platform::Window& window);
// The card's button titles in order.
std::vector<std::string> buttonTitles(const platform::AlertCard& card);

} // namespace parvela::test
