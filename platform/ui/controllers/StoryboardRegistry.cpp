/*
 * Maps class names to factories so a storyboard can make each scene's controller by the name in
 * its description; the single shared table starts with the platform's three classes.
 */
#include "platform/ui/controllers/StoryboardRegistry.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"

namespace platform {

StoryboardRegistry& StoryboardRegistry::shared() {
    // Built on the first call, so the built-in classes are in place before any lookup.
    static StoryboardRegistry registry;
    return registry;
}

StoryboardRegistry::StoryboardRegistry() {
    registerClass<ViewController>("ViewController");
    registerClass<NavigationController>("NavigationController");
    registerClass<TabBarController>("TabBarController");
}

void StoryboardRegistry::registerFactory(const std::string& className, Factory factory) {
    m_factories[className] = std::move(factory);
}

std::shared_ptr<ViewController> StoryboardRegistry::make(const std::string& className) const {
    auto found = m_factories.find(className);
    return found == m_factories.end() ? nullptr : found->second();
}

} // namespace platform
