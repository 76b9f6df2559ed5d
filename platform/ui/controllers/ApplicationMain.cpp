#include "platform/ui/controllers/ApplicationMain.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/controllers/Application.h"

namespace platform {
namespace {

ApplicationHost& installedHost() {
    static ApplicationHost host;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { host = nullptr; });
    return host;
}

} // namespace

ApplicationDelegateRegistry& ApplicationDelegateRegistry::shared() {
    static ApplicationDelegateRegistry registry;
    return registry;
}

std::shared_ptr<ApplicationDelegate> ApplicationDelegateRegistry::make(const std::string& className) const {
    auto factory = m_factories.find(className);
    return factory == m_factories.end() ? nullptr : factory->second();
}

void setApplicationHost(ApplicationHost host) { installedHost() = std::move(host); }

int applicationMain(int argc, char** argv, const std::string& delegateClassName) {
    auto delegate = ApplicationDelegateRegistry::shared().make(delegateClassName);
    if (!delegate) {
        NSLog("No application delegate class named %@", delegateClassName);
        return 1;
    }
    const ApplicationHost& host = installedHost();
    if (!host) {
        NSLog("No application host installed: the program runs only with a desktop backend");
        return 1;
    }
    return host(argc, argv, [delegate](const Value::Dictionary& launchOptions) {
        Application::shared().launch(delegate, launchOptions);
    });
}

} // namespace platform
