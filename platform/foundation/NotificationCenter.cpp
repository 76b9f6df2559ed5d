#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/ProcessState.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { center.removeAll(); });
    return center;
}

Observation NotificationCenter::addObserver(std::string name, Handler handler, const void* sender) {
    return m_registrations.add({std::move(name), sender, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::post(const std::string& name, const void* sender, Value userInfo) {
    Notification notification{name, sender, std::move(userInfo)};
    m_registrations.forEach(
        [&](const Registration& r) { return r.name == name && (r.sender == nullptr || r.sender == sender); },
        // The handler is shared, so it stays alive even if it ends its own registration.
        [&](const Registration& r) { (*r.handler)(notification); });
}

void NotificationCenter::removeAll() { m_registrations.clear(); }

} // namespace platform
