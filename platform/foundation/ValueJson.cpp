#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/ParserGuard.h"
#include "platform/foundation/Value.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Builds the value as the parser reads the text, without a document of the parser's own
// in between: the handler of nlohmann's SAX interface.
class ValueBuilder {
public:
    bool null() { return put(Value()); }
    bool boolean(bool flag) { return put(Value(flag)); }
    bool number_integer(Json::number_integer_t number) { return put(Value(static_cast<long long>(number))); }
    bool number_unsigned(Json::number_unsigned_t number) {
        // Beyond the signed range the platform's numbers hold it as a real.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return put(Value(static_cast<double>(number)));
        return put(Value(static_cast<long long>(number)));
    }
    bool number_float(Json::number_float_t number, const Json::string_t&) { return put(Value(number)); }
    bool string(Json::string_t& text) { return put(Value(std::move(text))); }
    bool binary(Json::binary_t&) { return false; } // not in JSON text
    bool start_object(std::size_t) {
        m_open.push_back({Value::Dictionary{}, {}});
        return true;
    }
    bool key(Json::string_t& name) {
        m_open.back().key = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) {
        m_open.push_back({Value::Array{}, {}});
        return true;
    }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    Value take() { return std::move(m_done); }

private:
    struct Open {
        std::variant<Value::Dictionary, Value::Array> container;
        std::string key; // of the member being read, in a dictionary
    };

    bool put(Value value) {
        if (m_open.empty()) {
            m_done = std::move(value);
        } else if (auto* array = std::get_if<Value::Array>(&m_open.back().container)) {
            array->push_back(std::move(value));
        } else {
            // A name given twice keeps its last value.
            auto& open = m_open.back();
            std::get<Value::Dictionary>(open.container).insert_or_assign(std::move(open.key), std::move(value));
        }
        return true;
    }
    bool close() {
        auto container = std::move(m_open.back().container);
        m_open.pop_back();
        return std::visit([this](auto& finished) { return put(Value(std::move(finished))); }, container);
    }

    std::vector<Open> m_open;
    Value m_done;
};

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
        ValueBuilder builder;
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) return unreadable();
        return builder.take();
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
