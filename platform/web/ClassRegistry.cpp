#include "platform/web/ClassRegistry.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

// Registered class name -> hidden.
struct Registry {
    std::mutex mutex;
    std::map<std::string, bool, std::less<>> hiddenByName{{"WKWebView", false}, {"UIWebView", false}};
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

bool ClassRegistry::classNamed(std::string_view name) {
    std::lock_guard lock(registry().mutex);
    auto found = registry().hiddenByName.find(name);
    return found != registry().hiddenByName.end() && !found->second;
}

void ClassRegistry::setClassHidden(std::string_view name, bool hidden) {
    std::lock_guard lock(registry().mutex);
    auto found = registry().hiddenByName.find(name);
    if (found != registry().hiddenByName.end()) found->second = hidden;
}

ClassRegistry::Hidden::Hidden(std::string name) : m_name(std::move(name)), m_wasHidden(!classNamed(m_name)) {
    setClassHidden(m_name, true);
}

ClassRegistry::Hidden::~Hidden() {
    setClassHidden(m_name, m_wasHidden);
}

} // namespace platform
