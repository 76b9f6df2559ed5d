#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/foundation/ParserGuard.h"
#include "platform/foundation/Value.h"

namespace platform {
namespace {

using Json = nlohmann::json;

Value fromNode(const Json& node) {
    switch (node.type()) {
    case Json::value_t::string:
        return Value(node.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return Value(node.get<bool>());
    case Json::value_t::number_integer:
        return Value(static_cast<long long>(node.get<std::int64_t>()));
    case Json::value_t::number_unsigned: {
        // Beyond the signed range the platform's numbers hold it as a real.
        auto number = node.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Value(static_cast<double>(number));
        return Value(static_cast<long long>(number));
    }
    case Json::value_t::number_float:
        return Value(node.get<double>());
    case Json::value_t::array: {
        Value::Array array;
        array.reserve(node.size());
        for (const Json& member : node) array.push_back(fromNode(member));
        return Value(std::move(array));
    }
    case Json::value_t::object: {
        Value::Dictionary dictionary;
        for (const auto& [key, member] : node.items()) dictionary.emplace(key, fromNode(member));
        return Value(std::move(dictionary));
    }
    default:
        return Value();
    }
}

std::optional<Json> toNode(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null:
        return Json(nullptr);
    case Value::Kind::String:
        return Json(*value.string());
    case Value::Kind::Integer:
        return Json(*value.integer());
    case Value::Kind::Real:
        return Json(*value.real()); // non-finite reals are written as null
    case Value::Kind::Boolean:
        return Json(*value.boolean());
    case Value::Kind::Data:
    case Value::Kind::Date:
        return std::nullopt;
    case Value::Kind::Array: {
        Json array = Json::array();
        for (const Value& member : *value.array()) {
            auto node = toNode(member);
            if (!node) return std::nullopt;
            array.push_back(std::move(*node));
        }
        return array;
    }
    case Value::Kind::Dictionary: {
        Json object = Json::object();
        for (const auto& [key, member] : *value.dictionary()) {
            auto node = toNode(member);
            if (!node) return std::nullopt;
            object[key] = std::move(*node);
        }
        return object;
    }
    }
    return std::nullopt;
}

} // namespace

Result<Value> Value::fromJson(std::string_view text) {
    // Made only for a failure: a reply parsed at every request should not pay for it.
    auto unreadable = [] { return Error(ErrorDomain::cocoa, CocoaErrorCode::propertyListReadCorrupt, "The text is not JSON."); };
    if (!parserGuard::jsonSafeToParse(text))
        return Error(ErrorDomain::cocoa, CocoaErrorCode::propertyListReadCorrupt, "The JSON text nests too deep.");
    try {
        Json document = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (document.is_discarded()) return unreadable();
        return fromNode(document);
    } catch (const std::exception&) {
        return unreadable();
    }
}

Result<std::string> Value::toJson() const {
    auto document = toNode(*this);
    if (!document)
        return Error(ErrorDomain::cocoa, CocoaErrorCode::propertyListWriteInvalid, "The value holds data or a date, which JSON cannot hold.");
    // Text that is not UTF-8 is written with replacement characters rather than failing.
    return document->dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace platform
