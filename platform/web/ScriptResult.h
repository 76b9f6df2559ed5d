#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform {

// What a page script gave: a value (the script's result as JSON can hold it: text,
// numbers, booleans, null, arrays, objects), nothing (undefined, or a value JSON cannot
// hold), or an error when the script threw or could not run.
struct ScriptResult {
    std::optional<Value> value;
    std::optional<Error> error;

    static ScriptResult withValue(Value result) { return {std::move(result), std::nullopt}; }
    static ScriptResult withError(Error failure) { return {std::nullopt, std::move(failure)}; }
    static ScriptResult nothing() { return {}; }
};

using ScriptCompletion = std::function<void(ScriptResult)>;

// The text a page script's result converts to in the page (JavaScript's String()): text as
// it is, numbers in the shortest decimal form, "true"/"false", "null", arrays joined with
// ",", objects "[object Object]"; "" for nothing and for an error.
std::string javaScriptText(const ScriptResult& result);

} // namespace platform
