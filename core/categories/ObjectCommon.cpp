#include "core/categories/ObjectCommon.h"

#include "platform/foundation/UserDefaults.h"

namespace ObjectCommon {

bool saveToUserDefaultsWithValue(std::optional<platform::Value> value, const std::string& key) {
    auto& defaults = platform::UserDefaults::standard();
    bool stored = defaults.setObject(std::move(value), key);
    defaults.synchronize();
    return stored;
}

} // namespace ObjectCommon
