#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/controllers/ViewController.h"

namespace platform {

// The controller classes a storyboard can name, by class name. The platform's own
// ("ViewController", "NavigationController", "TabBarController") are always there; the
// system registers its screens before it loads a storyboard.
class StoryboardRegistry {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    static StoryboardRegistry& shared();

    template <typename T>
    void registerClass(const std::string& className) {
        registerFactory(className, []() -> std::shared_ptr<ViewController> { return ViewController::make<T>(); });
    }
    // A later registration of the same name replaces the earlier one.
    void registerFactory(const std::string& className, Factory factory);
    // A new controller of the class; null for a name nobody registered.
    std::shared_ptr<ViewController> make(const std::string& className) const;

private:
    StoryboardRegistry();
    std::map<std::string, Factory> m_factories;
};

} // namespace platform
