#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Observation.h"
#include "platform/web/KeyValueObserver.h"

namespace platform {

// The observers registered with one object, by key path. Observers are not owned: one
// that is gone is skipped. Each registration lasts while its Observation does.
class KeyValueObservable {
public:
    // Registering the same observer for the same key path again adds a second report.
    [[nodiscard]] Observation addObserver(std::weak_ptr<KeyValueObserver> observer, const std::string& keyPath,
                                          KeyValueObservingOptions options);
    // Reports a change to the observers of the key path, in the order they registered.
    void notify(const std::string& keyPath, const void* object, const Value& oldValue, const Value& newValue);

private:
    struct Registration {
        std::weak_ptr<KeyValueObserver> observer;
        std::string keyPath;
        KeyValueObservingOptions options;
    };
    ObserverList<Registration> m_registrations;
};

} // namespace platform
