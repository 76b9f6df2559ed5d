#include "platform/web/ScriptResult.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// JavaScript's Number::toString for the values a page gives: integers without a point,
// others in the shortest form that reads back the same.
std::string numberText(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    if (number == std::trunc(number) && std::fabs(number) < 1e21) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
        return buffer;
    }
    char buffer[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, number);
        if (std::strtod(buffer, nullptr) == number) break;
    }
    return buffer;
}

std::string valueText(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::String: return *value.string();
    case Value::Kind::Integer: return std::to_string(*value.integer());
    case Value::Kind::Real: return numberText(*value.real());
    case Value::Kind::Boolean: return *value.boolean() ? "true" : "false";
    case Value::Kind::Array: {
        std::string text;
        const Value::Array& items = *value.array();
        for (std::size_t index = 0; index < items.size(); ++index) {
            if (index > 0) text += ",";
            // Inside an array, null and undefined join as empty text.
            if (!items[index].isNull()) text += valueText(items[index]);
        }
        return text;
    }
    case Value::Kind::Dictionary: return "[object Object]";
    case Value::Kind::Data:
    case Value::Kind::Date: return value.description();
    }
    return {};
}

} // namespace

std::string javaScriptText(const ScriptResult& result) {
    if (!result || !*result) return {};
    return valueText(**result);
}

} // namespace platform
