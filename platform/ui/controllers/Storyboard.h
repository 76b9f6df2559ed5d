#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/View.h"

namespace platform {

// The scenes of the application's screens, described in a JSON resource
// "<name>.storyboard.json":
//
//   { "initialScene": "tabs",
//     "scenes": [
//       { "identifier": "tabs", "viewControllers": ["homeStack", "mineStack"] },
//       { "identifier": "homeStack", "rootViewController": "home",
//         "tabBarItem": { "title": "Home", "image": "tab_home", "selectedImage": "tab_homeHL" } },
//       { "identifier": "home", "class": "HomeController", "title": "Home" } ] }
//
// A scene is made as its class (registered in the StoryboardRegistry); without one it is
// a TabBarController when it lists "viewControllers", a NavigationController when it has
// a "rootViewController", else a plain ViewController. Containers are made with their
// children, afresh at every instantiation. "tabBarItem" (title, image and selected image
// by bundle name, tag) and "title" are set before the controller's view loads.
//
// A presented screen brings its own bar: "navigationBar" puts a navigation bar at the top
// of the scene's view (below the status bar, full width), with one navigation item and,
// on the item's left, a button:
//
//   "navigationBar": { "outlet": "bar", "item": { "outlet": "item", "title": "Login",
//                      "leftButton": { "outlet": "back", "action": "back:" } } }
//
// They are made when the view loads, after loadView() and before viewDidLoad(), and handed
// to the controller by outlet name (ViewController::connectOutlet); the view owns them.
// A tap on the button asks the controller to perform the action by name, while it lives.
// Every outlet and action is optional; a name the controller does not know is logged.
// For connectOutlet overrides: keeps the element in a weak field when it is of the field's
// kind; false otherwise.
template <typename T>
bool assignOutlet(const ViewController::OutletObject& object, std::weak_ptr<T>& field) {
    std::shared_ptr<T> element;
    if constexpr (std::is_same_v<T, NavigationItem>) {
        if (auto* item = std::get_if<std::shared_ptr<NavigationItem>>(&object)) element = *item;
    } else if (auto* view = std::get_if<std::shared_ptr<View>>(&object)) {
        element = std::dynamic_pointer_cast<T>(*view);
    }
    field = element;
    return element != nullptr;
}

class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    struct TabBarItemDescription {
        std::optional<std::string> title;
        std::optional<std::string> image;
        std::optional<std::string> selectedImage;
        long tag = 0;
    };
    struct ButtonDescription {
        std::optional<std::string> outlet;
        std::optional<std::string> action;
    };
    struct NavigationBarDescription {
        std::optional<std::string> outlet;
        std::optional<std::string> itemOutlet;
        std::optional<std::string> title;
        std::optional<ButtonDescription> leftButton;
    };
    struct Scene {
        std::string identifier;
        std::string className;
        std::optional<std::string> title;
        std::optional<std::string> rootViewController;
        std::optional<std::vector<std::string>> viewControllers; // present: a tab container
        std::optional<TabBarItemDescription> tabBarItem;
        std::optional<NavigationBarDescription> navigationBar;
    };

    // The bundle's "<name>.storyboard.json"; null when missing or malformed (logged).
    static std::shared_ptr<Storyboard> named(const std::string& name);
    static std::shared_ptr<Storyboard> fromFile(const std::filesystem::path& path);
    // Null for text that is not a well-formed description (logged): every scene needs an
    // identifier of its own, references must name scenes, a scene stands in one container
    // at most, no scene may contain itself, and scenes nest at most maximumSceneDepth deep.
    static std::shared_ptr<Storyboard> fromJson(std::string_view text);

    const std::optional<std::string>& initialScene() const { return m_initialScene; }
    const Scene* scene(const std::string& identifier) const;

    // Null when there is no such scene, or a class it needs is not registered or is not a
    // container of the kind its scene describes (logged).
    std::shared_ptr<ViewController> instantiateInitialViewController() const;
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier) const;
    template <typename T>
    std::shared_ptr<T> instantiate(const std::string& identifier) const {
        return std::dynamic_pointer_cast<T>(instantiateViewControllerWithIdentifier(identifier));
    }

    explicit Storyboard(std::map<std::string, Scene> scenes, std::optional<std::string> initialScene);

    // The scene's own elements, into the controller's freshly made view (the controller
    // calls this while its view loads).
    void loadSceneElements(ViewController& controller, const std::string& identifier) const;

    static constexpr double leftButtonSide = 44;
    // Containers within containers: a tab bar of navigation stacks of screens is 3 deep.
    static constexpr std::size_t maximumSceneDepth = 16;

private:
    std::shared_ptr<ViewController> make(const Scene& scene) const;

    std::map<std::string, Scene> m_scenes;
    std::optional<std::string> m_initialScene;
};

} // namespace platform
