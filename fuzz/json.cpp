// JSON from the API server and from pages.
#include <cstdlib>

#include "fuzz/FuzzEnvironment.h"
#include "platform/foundation/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = platform::Value::fromJson(parvela::fuzz::textOf(data, size));
    if (!value) return 0;
    if (value->description().size() > platform::Value::maxDescriptionLength + 3 && !value->string()) std::abort();
    value->integerValue();
    value->floatValue();
    if (auto json = value->toJson()) static_cast<void>(platform::Value::fromJson(*json));
    // What the settings store takes reads back as it was.
    if (auto bytes = value->toPropertyList(platform::Value::PlistFormat::Binary)) {
        if (platform::Value::fromPropertyList(*bytes) != *value) std::abort();
    }
    return 0;
}
