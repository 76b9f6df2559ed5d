#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const void* observer, std::string name, Handler handler,
                                                               const void* sender) {
    ObserverId id = m_nextId++;
    m_registrations.push_back({id, observer, std::move(name), sender, std::make_shared<Handler>(std::move(handler))});
    return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    std::erase_if(m_registrations, [id](const Registration& r) { return r.id == id; });
}

void NotificationCenter::removeObserver(const void* observer) {
    std::erase_if(m_registrations, [observer](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::erase_if(m_registrations,
                  [&](const Registration& r) { return r.observer == observer && r.name == name; });
}

void NotificationCenter::post(const std::string& name, const void* sender, Value userInfo) {
    Notification notification{name, sender, std::move(userInfo)};
    // The matching ids are taken first; each is looked up again before it runs, so that an
    // observer removed by an earlier one does not run and one added meanwhile waits.
    std::vector<ObserverId> matching;
    for (const auto& r : m_registrations) {
        if (r.name == name && (r.sender == nullptr || r.sender == sender)) matching.push_back(r.id);
    }
    for (ObserverId id : matching) {
        auto it = std::find_if(m_registrations.begin(), m_registrations.end(),
                               [id](const Registration& r) { return r.id == id; });
        if (it == m_registrations.end()) continue;
        auto handler = it->handler; // kept alive even if the observer removes itself
        (*handler)(notification);
    }
}

void NotificationCenter::removeAll() { m_registrations.clear(); }

} // namespace platform
