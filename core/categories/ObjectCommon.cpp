#include "core/categories/ObjectCommon.h"

#include "platform/foundation/UserDefaults.h"

namespace ObjectCommon {

void saveToUserDefaultsWithValue(std::optional<platform::Value> value, const std::string& key) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(std::move(value), key);
    defaults.synchronize();
}

} // namespace ObjectCommon
