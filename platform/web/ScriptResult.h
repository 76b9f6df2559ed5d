#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace platform {

// What a page script gave: a value (the script's result as JSON can hold it: text,
// numbers, booleans, null, arrays, objects), nothing (nullopt: undefined, or a value JSON
// cannot hold), or the error when the script threw or could not run.
using ScriptResult = Result<std::optional<Value>>;

using ScriptCompletion = std::function<void(ScriptResult)>;

// The text a page script's result converts to in the page (JavaScript's String()): text as
// it is, numbers in the shortest decimal form, "true"/"false", "null", arrays joined with
// ",", objects "[object Object]"; "" for nothing and for an error.
std::string javaScriptText(const ScriptResult& result);

} // namespace platform
