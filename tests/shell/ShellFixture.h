/*
 * Builds a PVMainTabBarController from a small fixture storyboard and shows it in its own key
 * window, for the shell tests to drive. The storyboard's class names are registered in the shared
 * registry before the storyboard is loaded, so it can instantiate them. stack gives each tab's
 * navigation controller by position, and FixturePushedPage records the address a jump hands it.
 */
#pragma once

#include <filesystem>
#include <memory>

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/controllers/StoryboardRegistry.h"
#include "platform/ui/controllers/Window.h"
#include "routing/PVRouteScreens.h"
#include "shell/PVMainTabBarController.h"

namespace parvela::test {

// Stands in for the pushed page: keeps the address it is given.
class FixturePushedPage : public platform::ViewController, public PVPushedPageScreen {
public:
    // Stores the address as given, including nullopt, so tests can read back what the jump passed.
    void setLoadHTML(std::optional<std::string> address) override { loadHTML = std::move(address); }
    std::optional<std::string> loadHTML;
};

// The tab bar controller from a small storyboard of plain screens, shown in a key window.
struct ShellFixture {
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
    std::shared_ptr<PVMainTabBarController> tabs;

    ShellFixture() {
        auto& registry = platform::StoryboardRegistry::shared();
        // Registration must come before instantiation, or the storyboard cannot create these
        // classes by name.
        registry.registerClass<PVMainTabBarController>("PVMainTabBarController");
        registry.registerClass<FixturePushedPage>("FixturePushedPage");
        auto storyboard = platform::Storyboard::fromFile(std::filesystem::path(PARVELA_TESTS_SOURCE_DIR) / "shell" / "fixtures" /
                                                         "Shell.storyboard.json");
        tabs = std::dynamic_pointer_cast<PVMainTabBarController>(storyboard->instantiateInitialViewController());
        // Becoming root of a key and visible window lets the controller present, push and be found
        // as the front window.
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }

    platform::NavigationController& stack(std::size_t index) const {
        // at() throws std::out_of_range past the last tab, and the reference dynamic_cast throws
        // std::bad_cast if the tab is not a navigation controller.
        return dynamic_cast<platform::NavigationController&>(*tabs->viewControllers().at(index));
    }
};

} // namespace parvela::test
