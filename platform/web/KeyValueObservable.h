#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/KeyValueObserver.h"

namespace platform {

// The observers registered with one object, by key path. Observers are not owned: one
// that is gone is skipped and dropped.
class KeyValueObservable {
public:
    // Registering the same observer for the same key path again adds a second report.
    void addObserver(std::weak_ptr<KeyValueObserver> observer, const std::string& keyPath, KeyValueObservingOptions options);
    // Ends one registration of the observer for the key path; nothing when there is none.
    void removeObserver(const KeyValueObserver* observer, const std::string& keyPath);
    // Reports a change to the observers of the key path, in the order they registered.
    void notify(const std::string& keyPath, const void* object, const Value& oldValue, const Value& newValue);
    bool hasObservers(const std::string& keyPath) const;

private:
    struct Registration {
        std::weak_ptr<KeyValueObserver> observer;
        const KeyValueObserver* identity;
        std::string keyPath;
        KeyValueObservingOptions options;
    };
    std::vector<Registration> m_registrations;
};

} // namespace platform
