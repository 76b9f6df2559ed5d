#include "platform/foundation/Value.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace platform {
namespace {

std::string indent(int level) { return std::string(static_cast<size_t>(level) * 4, ' '); }

std::string realText(double number) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string dataText(const Bytes& data) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "<";
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0 && i % 4 == 0) text += ' ';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    return text + ">";
}

std::string dateText(Date date) {
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.secondsSince1970));
    std::tm utc{};
    if (!::gmtime_r(&seconds, &utc)) return realText(date.secondsSince1970);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

// Inside a container, leaf text other than plain letters and digits is quoted, as the
// platform's collections print it ("<null>", "0.5", "hello world"; but name = parvela).
std::string quotedIfNeeded(const std::string& text) {
    bool plain = !text.empty();
    for (unsigned char c : text) {
        bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alphanumeric) plain = false;
    }
    if (plain) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string describe(const Value& value, int level);

// A container starts with the indentation of its level, which is why a nested one shows
// as "key =     {" in the platform's output.
std::string describeMember(const Value& value, int level) {
    if (value.isArray() || value.isDictionary()) return describe(value, level);
    if (value.data()) return dataText(*value.data());
    return quotedIfNeeded(describe(value, level));
}

std::string describe(const Value& value, int level) {
    switch (value.kind()) {
    case Value::Kind::Null:
        return "<null>";
    case Value::Kind::String:
        return *value.string();
    case Value::Kind::Integer:
        return std::to_string(*value.integer());
    case Value::Kind::Real:
        return realText(*value.real());
    case Value::Kind::Boolean:
        return *value.boolean() ? "1" : "0";
    case Value::Kind::Data:
        return dataText(*value.data());
    case Value::Kind::Date:
        return dateText(*value.date());
    case Value::Kind::Array: {
        std::string text = indent(level) + "(\n";
        const Value::Array& array = *value.array();
        for (size_t i = 0; i < array.size(); ++i) {
            text += indent(level + 1) + describeMember(array[i], level + 1);
            text += i + 1 < array.size() ? ",\n" : "\n";
        }
        return text + indent(level) + ")";
    }
    case Value::Kind::Dictionary: {
        std::string text = indent(level) + "{\n";
        for (const auto& [key, member] : *value.dictionary())
            text += indent(level + 1) + quotedIfNeeded(key) + " = " + describeMember(member, level + 1) + ";\n";
        return text + indent(level) + "}";
    }
    }
    return {};
}

} // namespace

std::optional<double> Value::numberValue() const {
    if (auto number = integer()) return static_cast<double>(*number);
    if (auto number = real()) return *number;
    if (auto flag = boolean()) return *flag ? 1.0 : 0.0;
    return std::nullopt;
}

const Value* Value::find(std::string_view key) const {
    const Dictionary* members = dictionary();
    if (!members) return nullptr;
    auto found = members->find(std::string(key));
    return found == members->end() ? nullptr : &found->second;
}

std::string Value::description() const { return describe(*this, 0); }

} // namespace platform
