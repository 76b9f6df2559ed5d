#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/controllers/ApplicationDelegate.h"

namespace platform {

// The delegate classes the program entry can name.
class ApplicationDelegateRegistry {
public:
    using Factory = std::function<std::shared_ptr<ApplicationDelegate>()>;

    static ApplicationDelegateRegistry& shared();

    template <typename T>
    void registerClass(const std::string& className) {
        m_factories[className] = [] { return std::make_shared<T>(); };
    }
    // Null for a name nobody registered.
    std::shared_ptr<ApplicationDelegate> make(const std::string& className) const;

private:
    std::map<std::string, Factory> m_factories;
};

// What runs the application's main loop: given the program's arguments and the launch
// step (which it calls once, with the launch options, when its loop is ready), it runs
// until the application ends and returns the exit status. The desktop installs one.
using ApplicationHost = std::function<int(int argc, char** argv, const std::function<void(const Value::Dictionary&)>& launch)>;
void setApplicationHost(ApplicationHost host);

// The program entry's hand-over: a new delegate of the registered class, launched
// (Application::launch) by the installed host. Without the class or a host it says so
// and returns 1.
int applicationMain(int argc, char** argv, const std::string& delegateClassName);

} // namespace platform
