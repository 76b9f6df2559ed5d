#include "platform/foundation/Value.h"

#include "platform/foundation/TextBounds.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ctime>
#include <string_view>

namespace platform {
namespace {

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

// Writes a description into one buffer, so that the cost grows with what is written, and
// stops at the caps: a container nested deeper than maxDescriptionDepth shows as "(...)" or
// "{...}", and past maxDescriptionLength the text ends in "...".
class Describer {
public:
    std::string text;

    // False once the length cap is reached: nothing more is written.
    bool append(std::string_view piece) {
        if (m_full) return false;
        if (piece.size() > Value::maxDescriptionLength - text.size()) {
            text += boundedText(piece, Value::maxDescriptionLength - text.size());
            m_full = true;
            return false;
        }
        text.append(piece);
        return true;
    }
    bool indent(int level) { return append(std::string(static_cast<size_t>(level) * 4, ' ')); }

    void describe(const Value& value, int level) {
        switch (value.kind()) {
        case Value::Kind::Array: return container(value, level);
        case Value::Kind::Dictionary: return container(value, level);
        default: append(leafText(value)); return;
        }
    }

private:
    static std::string leafText(const Value& value) {
        switch (value.kind()) {
        case Value::Kind::Null: return "<null>";
        case Value::Kind::String: return *value.string();
        case Value::Kind::Integer: return std::to_string(*value.integer());
        case Value::Kind::Real: return realText(*value.real());
        case Value::Kind::Boolean: return *value.boolean() ? "1" : "0";
        case Value::Kind::Data: return dataText(*value.data());
        case Value::Kind::Date: return dateText(*value.date());
        default: return {};
        }
    }

    // A container starts with the indentation of its level, which is why a nested one shows
    // as "key =     {" in the platform's output.
    void member(const Value& value, int level) {
        if (value.isArray() || value.isDictionary()) return container(value, level);
        if (value.data()) {
            append(dataText(*value.data()));
            return;
        }
        append(quotedIfNeeded(leafText(value)));
    }

    void container(const Value& value, int level) {
        bool array = value.isArray();
        if (!indent(level)) return;
        if (level >= Value::maxDescriptionDepth) {
            append(array ? "(...)" : "{...}");
            return;
        }
        if (!append(array ? "(\n" : "{\n")) return;
        if (array) {
            const Value::Array& members = *value.array();
            for (size_t i = 0; i < members.size() && !m_full; ++i) {
                indent(level + 1);
                member(members[i], level + 1);
                append(i + 1 < members.size() ? ",\n" : "\n");
            }
        } else {
            for (const auto& [key, item] : *value.dictionary()) {
                if (m_full) break;
                indent(level + 1);
                append(quotedIfNeeded(key) + " = ");
                member(item, level + 1);
                append(";\n");
            }
        }
        if (indent(level)) append(array ? ")" : "}");
    }

    bool m_full = false;
};

} // namespace

std::optional<double> Value::numberValue() const {
    if (auto number = integer()) return static_cast<double>(*number);
    if (auto number = real()) return *number;
    if (auto flag = boolean()) return *flag ? 1.0 : 0.0;
    return std::nullopt;
}

std::int64_t Value::integerValue() const {
    if (const auto* text = string()) {
        // strtoll saturates at the ends of the range itself.
        static_assert(sizeof(long long) == sizeof(std::int64_t));
        return std::strtoll(text->c_str(), nullptr, 10);
    }
    if (const auto* number = integer()) return *number;
    double number = numberValue().value_or(0);
    if (std::isnan(number)) return 0;
    // 2^63 is the first double past the range; every smaller one converts exactly.
    constexpr double limit = 9223372036854775808.0;
    if (number >= limit) return std::numeric_limits<std::int64_t>::max();
    if (number < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

float Value::floatValue() const {
    double number = 0;
    if (const auto* text = string()) {
        // The leading decimal number, whatever the process's locale says of commas.
        std::string_view rest = *text;
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
        auto result = std::from_chars(rest.data(), rest.data() + rest.size(), number, std::chars_format::fixed);
        if (result.ec != std::errc()) return 0;
    } else {
        number = numberValue().value_or(0);
    }
    constexpr double largest = std::numeric_limits<float>::max();
    if (number > largest) return std::numeric_limits<float>::infinity();
    if (number < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

const Value* Value::find(std::string_view key) const {
    const Dictionary* members = dictionary();
    if (!members) return nullptr;
    auto found = members->find(std::string(key));
    return found == members->end() ? nullptr : &found->second;
}

std::string Value::description() const {
    // Text stands for itself (parameters and script results are written with it).
    if (const auto* text = string()) return *text;
    Describer describer;
    describer.describe(*this, 0);
    return std::move(describer.text);
}

} // namespace platform
