#include "platform/web/KeyValueObservable.h"

namespace platform {

Observation KeyValueObservable::addObserver(std::weak_ptr<KeyValueObserver> observer, const std::string& keyPath,
                                            KeyValueObservingOptions options) {
    return m_registrations.add(Registration{std::move(observer), keyPath, options});
}

void KeyValueObservable::notify(const std::string& keyPath, const void* object, const Value& oldValue,
                                const Value& newValue) {
    m_registrations.forEach([&](const Registration& registration) { return registration.keyPath == keyPath; },
                            [&](const Registration& registration) {
                                auto observer = registration.observer.lock();
                                if (!observer) return;
                                KeyValueChange change;
                                if (registration.options.newValue) change.newValue = newValue;
                                if (registration.options.oldValue) change.oldValue = oldValue;
                                observer->observeValueForKeyPath(keyPath, object, change);
                            });
}

} // namespace platform
