/*
 * Reads a JSON description of scenes into a Storyboard and builds view controllers from it.
 * fromJson rejects the whole description at the first malformed scene, duplicate identifier,
 * unknown initial scene or bad reference, and logs why. make creates a controller of the scene's
 * registered class and applies its title and tab bar item. It builds a container's children by
 * instantiating the named scenes in turn. Navigation bar elements wait for a hook that runs
 * loadSceneElements when the controller's view loads.
 */
#include "platform/ui/controllers/Storyboard.h"

#include <string>
#include <variant>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/controllers/StoryboardRegistry.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"

namespace platform {
namespace {

void reportProblem(std::string_view problem) { Log::write(Log::format("Storyboard: %@", {problem})); }

// A member that must be text when present; false when it is of another kind.
bool readText(const Value& dictionary, std::string_view key, std::optional<std::string>& text) {
    // An absent member answers true and leaves text untouched, so optional members keep their
    // empty default.
    const Value* member = dictionary.find(key);
    if (!member) return true;
    if (!member->string()) return false;
    text = *member->string();
    return true;
}

// A member of the wrong kind makes the whole item unreadable rather than being skipped.
std::optional<Storyboard::TabBarItemDescription> readTabBarItem(const Value& value) {
    if (!value.isDictionary()) return std::nullopt;
    Storyboard::TabBarItemDescription item;
    if (!readText(value, "title", item.title) || !readText(value, "image", item.image) ||
        !readText(value, "selectedImage", item.selectedImage)) {
        return std::nullopt;
    }
    if (const Value* tag = value.find("tag")) {
        if (!tag->integer()) return std::nullopt;
        item.tag = long(*tag->integer());
    }
    return item;
}

std::optional<Storyboard::ButtonDescription> readButton(const Value& value) {
    Storyboard::ButtonDescription button;
    if (!value.isDictionary() || !readText(value, "outlet", button.outlet) || !readText(value, "action", button.action)) {
        return std::nullopt;
    }
    return button;
}

std::optional<Storyboard::NavigationBarDescription> readNavigationBar(const Value& value) {
    Storyboard::NavigationBarDescription bar;
    if (!value.isDictionary() || !readText(value, "outlet", bar.outlet)) return std::nullopt;
    // The item is optional; when present, its outlet, title and left button must each be of the
    // right kind, or the whole bar fails.
    if (const Value* item = value.find("item")) {
        if (!item->isDictionary() || !readText(*item, "outlet", bar.itemOutlet) || !readText(*item, "title", bar.title)) {
            return std::nullopt;
        }
        if (const Value* button = item->find("leftButton")) {
            bar.leftButton = readButton(*button);
            if (!bar.leftButton) return std::nullopt;
        }
    }
    return bar;
}

std::optional<Storyboard::Scene> readScene(const Value& value) {
    if (!value.isDictionary()) return std::nullopt;
    Storyboard::Scene scene;
    std::optional<std::string> identifier;
    std::optional<std::string> className;
    // The identifier is required and must be non-empty text; references and the initial scene are
    // looked up by it.
    if (!readText(value, "identifier", identifier) || !identifier || identifier->empty()) return std::nullopt;
    if (!readText(value, "class", className) || !readText(value, "title", scene.title) ||
        !readText(value, "rootViewController", scene.rootViewController)) {
        return std::nullopt;
    }
    scene.identifier = *identifier;
    if (const Value* children = value.find("viewControllers")) {
        // A scene has either a list of children or one navigation root, never both, and each child
        // must be text.
        if (!children->array() || scene.rootViewController) return std::nullopt;
        scene.viewControllers.emplace();
        for (const Value& child : *children->array()) {
            if (!child.string()) return std::nullopt;
            scene.viewControllers->push_back(*child.string());
        }
    }
    if (const Value* item = value.find("tabBarItem")) {
        scene.tabBarItem = readTabBarItem(*item);
        if (!scene.tabBarItem) return std::nullopt;
    }
    if (const Value* bar = value.find("navigationBar")) {
        scene.navigationBar = readNavigationBar(*bar);
        if (!scene.navigationBar) return std::nullopt;
    }
    // An explicit class wins; otherwise children make a TabBarController, a root makes a
    // NavigationController, and anything else makes a plain ViewController.
    if (className) {
        scene.className = *className;
    } else if (scene.viewControllers) {
        scene.className = "TabBarController";
    } else if (scene.rootViewController) {
        scene.className = "NavigationController";
    } else {
        scene.className = "ViewController";
    }
    return scene;
}

std::vector<std::string> referencesOf(const Storyboard::Scene& scene) {
    std::vector<std::string> references = scene.viewControllers.value_or(std::vector<std::string>{});
    if (scene.rootViewController) references.push_back(*scene.rootViewController);
    return references;
}

// Every reference names a scene; a scene stands in one container at most (a controller
// has one parent, and each instantiation then makes a scene once); no scene contains
// itself; and scenes nest at most maximumSceneDepth deep. Walks up the containers, never
// recursing, so a description of any size is checked in time linear in its scenes.
std::optional<std::string> problemWithReferences(const std::map<std::string, Storyboard::Scene>& scenes) {
    // The views point into the keys of scenes, which stays unchanged while they are used; each
    // scene maps to the one scene that contains it.
    std::map<std::string_view, std::string_view> container;
    for (const auto& [identifier, scene] : scenes) {
        for (const auto& reference : referencesOf(scene)) {
            auto named = scenes.find(reference);
            if (named == scenes.end()) return "scene \"" + identifier + "\" names no scene \"" + reference + "\"";
            // A second container for the same scene fails the emplace, as when two tab bars list
            // it or one lists it twice.
            if (!container.emplace(named->first, identifier).second) {
                return "scene \"" + reference + "\" stands in two places";
            }
        }
    }
    // Depth of each scene: 1 for one in no container. Unknown ones on the way up get theirs
    // from the first known one above them.
    std::map<std::string_view, std::size_t> depth;
    std::vector<std::string_view> path;
    for (const auto& entry : scenes) {
        path.clear();
        std::string_view at = entry.first;
        std::size_t above = 0;
        // Each scene walks up through its containers until it reaches one with a known depth or
        // one with no container, recording the unknown ones on the way.
        while (!depth.contains(at)) {
            path.push_back(at);
            auto up = container.find(at);
            if (up == container.end()) break;
            at = up->second;
            // More steps than scenes: the way up has gone round a loop, and `at` is on it.
            if (at == entry.first || path.size() > scenes.size()) {
                return "scene \"" + std::string(at) + "\" contains itself";
            }
        }
        if (auto known = depth.find(at); known != depth.end()) above = known->second;
        // Depths are assigned from the top down. If A contains B and B is checked first, path [B,
        // A] ends at A with no container, so A gets 1 and B gets 2. Had A been checked first, path
        // [B] would stop at A and B would get 2.
        for (auto scene = path.rbegin(); scene != path.rend(); ++scene) depth[*scene] = ++above;
        // above now holds the depth of the scene just checked, so each scene is compared against
        // the limit.
        if (above > Storyboard::maximumSceneDepth) {
            return "scenes nest deeper than " + std::to_string(Storyboard::maximumSceneDepth) + " at \"" + entry.first + "\"";
        }
    }
    return std::nullopt;
}

} // namespace

Storyboard::Storyboard(std::map<std::string, Scene> scenes, std::optional<std::string> initialScene)
    : m_scenes(std::move(scenes)), m_initialScene(std::move(initialScene)) {}

std::shared_ptr<Storyboard> Storyboard::named(const std::string& name) {
    auto path = Bundle::main().pathForResource(name, "storyboard.json");
    if (!path) {
        reportProblem("no storyboard named " + name);
        return nullptr;
    }
    return fromFile(*path);
}

std::shared_ptr<Storyboard> Storyboard::fromFile(const std::filesystem::path& path) {
    auto contents = files::read(path);
    if (!contents) {
        reportProblem("cannot read " + path.string() + ": " + contents.error().localizedDescription);
        return nullptr;
    }
    const Bytes& bytes = *contents;
    // The file's bytes are read as the JSON text through a view, without a copy.
    return fromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::shared_ptr<Storyboard> Storyboard::fromJson(std::string_view text) {
    auto root = Value::fromJson(text);
    // Anything but a dictionary holding a scenes array is refused, including text that does not
    // parse.
    const Value* sceneList = root && root->isDictionary() ? root->find("scenes") : nullptr;
    if (!sceneList || !sceneList->array()) {
        reportProblem("a description needs a list of scenes");
        return nullptr;
    }
    std::map<std::string, Scene> scenes;
    for (const Value& value : *sceneList->array()) {
        auto scene = readScene(value);
        if (!scene) {
            reportProblem("malformed scene " + value.description());
            return nullptr;
        }
        std::string identifier = scene->identifier;
        if (!scenes.emplace(identifier, std::move(*scene)).second) {
            reportProblem("two scenes named \"" + identifier + "\"");
            return nullptr;
        }
    }
    std::optional<std::string> initial;
    // The initial scene may be absent, and instantiateInitialViewController then answers null;
    // when given, it must be text naming a scene.
    if (!readText(*root, "initialScene", initial) || (initial && !scenes.contains(*initial))) {
        reportProblem("the initial scene is not a scene");
        return nullptr;
    }
    // References are checked only after all scenes are read, since a scene may name one listed
    // after it.
    if (auto problem = problemWithReferences(scenes)) {
        reportProblem(*problem);
        return nullptr;
    }
    return std::make_shared<Storyboard>(std::move(scenes), std::move(initial));
}

const Storyboard::Scene* Storyboard::scene(const std::string& identifier) const {
    auto found = m_scenes.find(identifier);
    return found == m_scenes.end() ? nullptr : &found->second;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
    return m_initialScene ? instantiateViewControllerWithIdentifier(*m_initialScene) : nullptr;
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) const {
    const Scene* found = scene(identifier);
    if (!found) {
        reportProblem("no scene \"" + identifier + "\"");
        return nullptr;
    }
    return make(*found);
}

std::shared_ptr<ViewController> Storyboard::make(const Scene& scene) const {
    // The class is made through the registry under the scene's class name; an unregistered name
    // gives null.
    auto controller = StoryboardRegistry::shared().make(scene.className);
    if (!controller) {
        reportProblem("no class registered as " + scene.className);
        return nullptr;
    }
    controller->m_storyboard = shared_from_this();
    // The controller's m_storyboard keeps this storyboard for the hook.
    controller->m_loadSceneElements = [this, identifier = scene.identifier](ViewController& loaded) {
        // The hook finds the scene again by identifier when it runs rather than holding a pointer
        // into m_scenes.
        loadSceneElements(loaded, identifier);
    };
    if (scene.title) controller->setTitle(scene.title);
    if (scene.tabBarItem) {
        TabBarItem& item = controller->tabBarItem();
        if (scene.tabBarItem->title) item.setTitle(scene.tabBarItem->title);
        if (scene.tabBarItem->image) item.setImage(Image::named(*scene.tabBarItem->image));
        if (scene.tabBarItem->selectedImage) item.setSelectedImage(Image::named(*scene.tabBarItem->selectedImage));
        item.setTag(scene.tabBarItem->tag);
    }
    if (scene.rootViewController) {
        auto* navigation = dynamic_cast<NavigationController*>(controller.get());
        // A class that is no navigation controller has its problem logged and no root
        // instantiated, so the null root ends the build; a root that fails to build does the same.
        auto root = navigation ? instantiateViewControllerWithIdentifier(*scene.rootViewController) : nullptr;
        if (!navigation) reportProblem(scene.className + " is no navigation controller");
        if (!root) return nullptr;
        navigation->setViewControllers({root});
    }
    if (scene.viewControllers) {
        auto* tabs = dynamic_cast<TabBarController*>(controller.get());
        if (!tabs) {
            reportProblem(scene.className + " is no tab bar controller");
            return nullptr;
        }
        std::vector<std::shared_ptr<ViewController>> children;
        // Children are made in the listed order, and the first that fails makes the whole
        // container fail before setViewControllers is reached.
        for (const auto& child : *scene.viewControllers) {
            auto made = instantiateViewControllerWithIdentifier(child);
            if (!made) return nullptr;
            children.push_back(std::move(made));
        }
        tabs->setViewControllers(std::move(children));
    }
    return controller;
}

void Storyboard::loadSceneElements(ViewController& controller, const std::string& identifier) const {
    const Scene* found = scene(identifier);
    // A scene without a navigation bar description adds nothing to the view.
    if (!found || !found->navigationBar) return;
    const NavigationBarDescription& description = *found->navigationBar;
    auto connect = [&](const std::optional<std::string>& outlet, const ViewController::OutletObject& object) {
        // An outlet the controller does not accept is logged, and the rest of the scene still
        // loads.
        if (outlet && !controller.connectOutlet(*outlet, object)) {
            reportProblem(found->className + " has no outlet " + *outlet);
        }
    };

    const View& view = *controller.view();
    // The bar is as wide as the controller's view at load, sits just below the status bar, and
    // stretches with the view's width afterwards.
    auto bar = std::make_shared<NavigationBar>(
        Rect{{0, statusBarHeight}, {view.bounds().size.width, NavigationBar::height}});
    bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    auto item = std::make_shared<NavigationItem>(description.title);
    if (description.leftButton) {
        auto button = std::make_shared<Button>(Rect{{0, 0}, {leftButtonSide, leftButtonSide}});
        if (const auto& action = description.leftButton->action) {
            // The view owns the button: the action must not own the controller.
            button->addAction(ControlEvent::TouchUpInside,
                              [weak = controller.weak_from_this(), action = *action, className = found->className] {
                                  auto target = weak.lock();
                                  // A failed action is only logged, and nothing happens once the
                                  // controller has gone.
                                  if (target && !target->performAction(action)) {
                                      reportProblem(className + " has no action " + action);
                                  }
                              });
        }
        item->setLeftBarButtonItem(std::make_shared<BarButtonItem>(button));
        connect(description.leftButton->outlet, std::shared_ptr<View>(button));
    }
    // Pushing the item makes the bar lay out its title and button before the bar joins the view.
    bar->pushNavigationItem(item);
    controller.view()->addSubview(bar);
    connect(description.itemOutlet, item);
    connect(description.outlet, std::shared_ptr<View>(bar));
}

} // namespace platform
