#include "platform/web/KeyValueObservable.h"

#include <algorithm>

namespace platform {

void KeyValueObservable::addObserver(std::weak_ptr<KeyValueObserver> observer, const std::string& keyPath,
                                     KeyValueObservingOptions options) {
    const KeyValueObserver* identity = observer.lock().get();
    if (!identity) return;
    m_registrations.push_back(Registration{std::move(observer), identity, keyPath, options});
}

void KeyValueObservable::removeObserver(const KeyValueObserver* observer, const std::string& keyPath) {
    auto found = std::find_if(m_registrations.begin(), m_registrations.end(), [&](const Registration& registration) {
        return registration.identity == observer && registration.keyPath == keyPath;
    });
    if (found != m_registrations.end()) m_registrations.erase(found);
}

void KeyValueObservable::notify(const std::string& keyPath, const void* object, const Value& oldValue,
                                const Value& newValue) {
    std::erase_if(m_registrations, [](const Registration& registration) { return registration.observer.expired(); });
    // A copy: observers may register or unregister while they hear the report.
    std::vector<Registration> registrations = m_registrations;
    for (const Registration& registration : registrations) {
        if (registration.keyPath != keyPath) continue;
        auto observer = registration.observer.lock();
        if (!observer) continue;
        KeyValueChange change;
        if (registration.options.newValue) change.newValue = newValue;
        if (registration.options.oldValue) change.oldValue = oldValue;
        observer->observeValueForKeyPath(keyPath, object, change);
    }
}

bool KeyValueObservable::hasObservers(const std::string& keyPath) const {
    return std::any_of(m_registrations.begin(), m_registrations.end(), [&](const Registration& registration) {
        return registration.keyPath == keyPath && !registration.observer.expired();
    });
}

} // namespace platform
