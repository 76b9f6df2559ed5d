#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// Which values a key-value report carries.
struct KeyValueObservingOptions {
    bool newValue = true;
    bool oldValue = false;
};

struct KeyValueChange {
    std::optional<Value> newValue;
    std::optional<Value> oldValue;
};

// Hears the changes of an observed object's property (key path) after registering with
// the object. `object` is the observed object as a whole (dynamic_cast<const void*> of
// it): compare with isObject().
class KeyValueObserver {
public:
    virtual ~KeyValueObserver() = default;
    virtual void observeValueForKeyPath(const std::string& keyPath, const void* object, const KeyValueChange& change) = 0;

    template <typename Object>
    static bool isObject(const void* object, const Object* candidate) {
        return candidate != nullptr && dynamic_cast<const void*>(candidate) == object;
    }
};

} // namespace platform
