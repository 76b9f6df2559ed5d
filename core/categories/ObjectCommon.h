#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace ObjectCommon {

// The one writer of the standard user defaults: sets the value (no value removes the key)
// and writes the store to disk before returning, so that nothing saved is lost when the
// application ends right after. False, with a log line, when the store refused the value
// (one a property list cannot hold): the key then keeps its old value.
bool saveToUserDefaultsWithValue(std::optional<platform::Value> value, const std::string& key);

} // namespace ObjectCommon
