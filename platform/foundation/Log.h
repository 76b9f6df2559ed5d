#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"

namespace platform {

// One argument of a log format: text, a number or an object with a description. Text is
// borrowed, not copied: an argument lives only while its line is formatted, so it is
// neither copied nor moved.
class LogArg {
public:
    LogArg(std::string_view text) : m_text(text), m_kind(Kind::Text) {}
    LogArg(const std::string& text) : m_text(text), m_kind(Kind::Text) {}
    LogArg(const char* text) : m_text(text ? text : "(null)"), m_kind(Kind::Text) {}
    LogArg(const std::optional<std::string>& text) : m_text(text ? std::string_view(*text) : "(null)"), m_kind(Kind::Text) {}
    LogArg(const Value& value) : m_described(value.description()), m_text(m_described), m_kind(Kind::Text) {}
    LogArg(const std::optional<Value>& value)
        : m_described(value ? value->description() : "(null)"), m_text(m_described), m_kind(Kind::Text) {}
    LogArg(const Error& error) : m_described(error.description()), m_text(m_described), m_kind(Kind::Text) {}
    LogArg(const Url& url) : m_text(url.absoluteString()), m_kind(Kind::Text) {}
    LogArg(const std::optional<Url>& url) : m_text(url ? std::string_view(url->absoluteString()) : "(null)"), m_kind(Kind::Text) {}
    LogArg(bool flag) : m_integer(flag), m_kind(Kind::Integer) {}
    LogArg(int number) : m_integer(number), m_kind(Kind::Integer) {}
    LogArg(long number) : m_integer(number), m_kind(Kind::Integer) {}
    LogArg(long long number) : m_integer(number), m_kind(Kind::Integer) {}
    LogArg(unsigned number) : m_integer(number), m_kind(Kind::Integer) {}
    LogArg(unsigned long number) : m_integer(static_cast<std::int64_t>(number)), m_kind(Kind::Integer) {}
    LogArg(double number) : m_real(number), m_kind(Kind::Real) {}

    LogArg(const LogArg&) = delete;
    LogArg& operator=(const LogArg&) = delete;

    enum class Kind { Text, Integer, Real };
    Kind kind() const { return m_kind; }
    std::string_view text() const { return m_text; }
    std::int64_t integer() const { return m_integer; }
    double real() const { return m_real; }

private:
    std::string m_described; // text made for this argument, which m_text then refers to
    std::string_view m_text;
    std::int64_t m_integer = 0;
    double m_real = 0;
    Kind m_kind;
};

// The system's diagnostics: NSLog-like format strings ("%@", "%d", "%ld", "%s", "%0.2f",
// "%%" and the like), each line written to standard error and the system log.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Formats without writing. A specifier without an argument writes "(null)"; an
    // argument of another kind than its specifier is written as best it can be.
    static std::string format(std::string_view format, std::initializer_list<LogArg> args);
    // Every line leaves out the value after "access_token=" (withoutAccessToken), and one
    // longer than maxLineLength is cut there and ends in "...".
    static void write(const std::string& message);
    static constexpr size_t maxLineLength = 16384;

    // While a capture lives, lines go to it instead of standard error and the system log.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& lines() const { return m_lines; }
        bool contains(std::string_view fragment) const;
        void clear() { m_lines.clear(); }

    private:
        std::vector<std::string> m_lines;
        Sink m_previous;
    };

private:
    friend class Capture;
    static Sink exchangeSink(Sink sink);
};

// NSLog("URL load : %@", url)
template <typename... Args>
void NSLog(std::string_view format, const Args&... args) {
    Log::write(Log::format(format, {LogArg(args)...}));
}

} // namespace platform
