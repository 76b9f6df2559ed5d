#include "platform/foundation/Log.h"

#include "platform/foundation/Redaction.h"
#include "platform/foundation/TextBounds.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>
#include <mutex>

namespace platform {
namespace {

std::mutex g_sinkMutex;
Log::Sink g_sink; // empty: standard error and the system log

std::string processName() {
    char path[4096];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "parvela";
    std::string full(path, static_cast<size_t>(length));
    return full.substr(full.find_last_of('/') + 1);
}

// Forks seen by this process: what a parent kept of its own (its process and thread ids)
// is not the child's.
std::atomic<std::uint64_t> g_forks{0};

void notesForks() {
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, [] { ++g_forks; }); });
}

// "<date> <time>.<ms>", the date and time written again only when the second changes.
void appendTimestamp(std::string& line) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    thread_local std::time_t writtenSecond = -1;
    thread_local char written[64];
    if (seconds != writtenSecond) {
        std::tm local{};
        ::localtime_r(&seconds, &local);
        std::strftime(written, sizeof written, "%Y-%m-%d %H:%M:%S", &local);
        writtenSecond = seconds;
    }
    const char millisText[] = {'.', static_cast<char>('0' + millis / 100), static_cast<char>('0' + millis / 10 % 10),
                               static_cast<char>('0' + millis % 10)};
    line.append(written).append(millisText, sizeof millisText);
}

// "[<process id>:<thread id>] ", asked of the system once per thread (and again after a fork).
void appendIds(std::string& line) {
    struct Ids {
        std::uint64_t forks = ~std::uint64_t{0};
        std::string text;
    };
    thread_local Ids ids;
    const std::uint64_t forks = g_forks.load();
    if (ids.forks != forks) {
        ids.text = "[" + std::to_string(::getpid()) + ":" + std::to_string(::syscall(SYS_gettid)) + "] ";
        ids.forks = forks;
    }
    line.append(ids.text);
}

// Whether a system logger listens. Where none does (a container, a build machine), the C
// library would try, and fail, to connect for every line: a few microseconds a line on
// every request. Asked again at most once a second, so that a logger that comes or goes
// is followed without a system call per line.
bool systemLogListens() {
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> nextCheck{std::numeric_limits<Clock::rep>::min()};
    static std::atomic<bool> listens{false};
    const Clock::rep now = Clock::now().time_since_epoch().count();
    Clock::rep due = nextCheck.load();
    if (now >= due &&
        nextCheck.compare_exchange_strong(due, now + std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count())) {
        listens = ::access(_PATH_LOG, W_OK) == 0;
    }
    return listens;
}

void writeToSystem(const std::string& message) {
    static const std::string name = processName();
    static std::once_flag opened;
    std::call_once(opened, [] {
        ::openlog(name.c_str(), LOG_PID, LOG_USER);
        notesForks();
    });
    std::string line;
    line.reserve(48 + name.size() + message.size());
    appendTimestamp(line);
    line.append(" ").append(name);
    appendIds(line);
    line.append(message).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (systemLogListens()) ::syslog(LOG_NOTICE, "%s", message.c_str());
}

std::string formatted(const std::string& spec, auto value) {
    char buffer[128];
    int length = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    if (length < 0) return {};
    if (static_cast<size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<size_t>(length));
    std::string big(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    big.resize(static_cast<size_t>(length));
    return big;
}

// One argument written for one conversion. `flags` holds the flags, width and precision.
std::string convert(char conversion, const std::string& flags, const LogArg* arg) {
    if (!arg) return "(null)";
    switch (conversion) {
    case '@':
    case 's':
        if (arg->kind() == LogArg::Kind::Text) return std::string(arg->text());
        if (arg->kind() == LogArg::Kind::Integer) return std::to_string(arg->integer());
        return formatted("%g", arg->real());
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': {
        if (arg->kind() == LogArg::Kind::Text) return std::string(arg->text());
        long long value = arg->kind() == LogArg::Kind::Integer ? arg->integer() : static_cast<long long>(arg->real());
        return formatted("%" + flags + "ll" + conversion, value);
    }
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': {
        if (arg->kind() == LogArg::Kind::Text) return std::string(arg->text());
        double value = arg->kind() == LogArg::Kind::Real ? arg->real() : static_cast<double>(arg->integer());
        return formatted("%" + flags + conversion, value);
    }
    default:
        return arg->kind() == LogArg::Kind::Text ? std::string(arg->text()) : std::to_string(arg->integer());
    }
}

bool isLengthModifier(char c) { return c == 'h' || c == 'l' || c == 'q' || c == 'L' || c == 'z' || c == 'j' || c == 't'; }

} // namespace

std::string Log::format(std::string_view format, std::initializer_list<LogArg> args) {
    std::string out;
    std::size_t textLength = 0;
    for (const auto& arg : args) textLength += arg.kind() == LogArg::Kind::Text ? arg.text().size() : 24;
    out.reserve(format.size() + textLength);
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            // The text up to the next conversion, at once.
            const size_t end = std::min(format.find('%', i), format.size());
            out.append(format.substr(i, end - i));
            i = end - 1;
            continue;
        }
        size_t j = i + 1;
        std::string flags;
        while (j < format.size() && std::string_view("-+ #0123456789.").find(format[j]) != std::string_view::npos) {
            flags += format[j++];
        }
        while (j < format.size() && isLengthModifier(format[j])) ++j;
        if (j >= format.size()) {
            out.append(format.substr(i)); // a dangling "%" is written as it stands
            break;
        }
        char conversion = format[j];
        if (conversion == '%') {
            out += '%';
        } else if (std::string_view("@sdiuxXocfFeEgGp").find(conversion) == std::string_view::npos) {
            out.append(format.substr(i, j - i + 1)); // unknown conversions stay as written
        } else {
            const LogArg* arg = next != args.end() ? &*next++ : nullptr;
            const bool plainText = arg && arg->kind() == LogArg::Kind::Text && (conversion == '@' || conversion == 's');
            if (plainText) {
                out += arg->text(); // the usual case, without an intermediate copy
            } else {
                out += convert(conversion, flags, arg);
            }
        }
        i = j;
    }
    return out;
}

void Log::write(const std::string& text) {
    // The one way out for every line, so no path can write the sign-in token.
    // Lines may carry text from outside; none is written whole past the bound.
    std::string message = withoutAccessToken(text);
    if (message.size() > maxLineLength) message = boundedText(message, maxLineLength);
    Sink sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(message);
    } else {
        writeToSystem(message);
    }
}

Log::Sink Log::exchangeSink(Sink sink) {
    std::lock_guard lock(g_sinkMutex);
    std::swap(g_sink, sink);
    return sink;
}

namespace {
std::mutex g_captureMutex;
}

Log::Capture::Capture() {
    m_previous = exchangeSink([this](const std::string& line) {
        std::lock_guard lock(g_captureMutex);
        m_lines.push_back(line);
    });
}

Log::Capture::~Capture() { exchangeSink(std::move(m_previous)); }

bool Log::Capture::contains(std::string_view fragment) const {
    std::lock_guard lock(g_captureMutex);
    for (const auto& line : m_lines) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

} // namespace platform
