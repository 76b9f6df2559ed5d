#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/foundation/UrlRequest.h" // Bytes

namespace platform {

// A point in time as seconds since 1970-01-01 UTC (the property-list date).
struct Date {
    double secondsSince1970 = 0;
    bool operator==(const Date&) const = default;
};

// A property-list value as the system's stored settings and server replies hold them:
// text, integer, real, boolean, data, date, array, dictionary; and null for JSON's null.
// Integer, real and boolean stay apart, as the platform's numbers keep their kind.
class Value {
public:
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;
    enum class Kind { Null, String, Integer, Real, Boolean, Data, Date, Array, Dictionary };

    Value() = default; // null
    Value(std::nullptr_t) {}
    Value(std::string text) : m_v(std::move(text)) {}
    Value(const char* text) : m_v(std::string(text)) {}
    Value(std::string_view text) : m_v(std::string(text)) {}
    Value(int number) : m_v(std::int64_t(number)) {}
    Value(long number) : m_v(std::int64_t(number)) {}
    Value(long long number) : m_v(std::int64_t(number)) {}
    Value(unsigned number) : m_v(std::int64_t(number)) {}
    Value(double number) : m_v(number) {}
    Value(bool flag) : m_v(flag) {}
    Value(Bytes data) : m_v(std::move(data)) {}
    Value(Date date) : m_v(date) {}
    Value(Array array) : m_v(std::move(array)) {}
    Value(Dictionary dictionary) : m_v(std::move(dictionary)) {}

    Kind kind() const { return static_cast<Kind>(m_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isDictionary() const { return kind() == Kind::Dictionary; }
    bool isArray() const { return kind() == Kind::Array; }

    // Typed reads: nullptr when the value is of another kind.
    const std::string* string() const { return std::get_if<std::string>(&m_v); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&m_v); }
    const double* real() const { return std::get_if<double>(&m_v); }
    const bool* boolean() const { return std::get_if<bool>(&m_v); }
    const Bytes* data() const { return std::get_if<Bytes>(&m_v); }
    const Date* date() const { return std::get_if<Date>(&m_v); }
    const Array* array() const { return std::get_if<Array>(&m_v); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&m_v); }

    // A number as a double (booleans 0 or 1); nullopt for other kinds.
    std::optional<double> numberValue() const;
    // The platform's integerValue: a number's value (booleans 0 or 1), a text's leading
    // digits, 0 for anything else. Values beyond the 64-bit range are clamped to its ends
    // and NaN reads as 0, so numbers from outside cannot make the conversion undefined.
    std::int64_t integerValue() const;
    // The platform's floatValue: a number's value, a text's leading decimal number
    // ("1.2.3" reads 1.2), 0 for anything else. Beyond float's range a value reads as
    // infinity of its sign.
    float floatValue() const;

    // Dictionary member; nullptr when this is no dictionary or the key is absent.
    const Value* find(std::string_view key) const;

    // The text a log line shows for "%@": text as it is, numbers in decimal ("1", "0.5",
    // booleans "1"/"0"), containers in the platform's bracketed form. Inside containers,
    // leaf text other than plain ASCII letters and digits is quoted ("0.5", "<null>").
    // Bounded, as it describes values from outside: containers nested deeper than
    // maxDescriptionDepth show as "(...)"/"{...}", and a description longer than
    // maxDescriptionLength is cut there and ends in "...". Text on its own is returned whole.
    std::string description() const;
    static constexpr int maxDescriptionDepth = 16;
    static constexpr size_t maxDescriptionLength = 8192;

    // JSON. Reading fails (CocoaErrorCode::propertyListReadCorrupt) for text that is not
    // JSON or nests deeper than 512; integers beyond the signed 64-bit range become reals.
    // Writing is compact and fails (propertyListWriteInvalid) for values JSON cannot hold
    // (data, dates); non-finite reals are written as null, text that is not UTF-8 with
    // replacement characters.
    static Result<Value> fromJson(std::string_view text);
    Result<std::string> toJson() const;

    // Property lists (XML or binary, recognised when read). Null cannot be stored: writing
    // a value that holds null fails (propertyListWriteInvalid), as does text holding NUL or
    // bytes that are not UTF-8 (they would not read back), or a date outside
    // about 1933 to 2069 (the library's 32-bit seconds). XML keeps dates to the second.
    // Bytes that are not a property list, or nest deeper than 512, fail to read
    // (propertyListReadCorrupt).
    static Result<Value> fromPropertyList(const Bytes& bytes);
    enum class PlistFormat { Xml, Binary };
    Result<Bytes> toPropertyList(PlistFormat format) const;

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, std::string, std::int64_t, double, bool, Bytes, Date, Array, Dictionary> m_v;
};

} // namespace platform
