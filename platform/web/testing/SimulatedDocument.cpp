#include "platform/web/testing/SimulatedDocument.h"

#include <regex>

namespace platform {

namespace {

std::string trimmed(const std::string& script) {
    auto begin = script.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    auto end = script.find_last_not_of(" \t\r\n;");
    return script.substr(begin, end - begin + 1);
}

} // namespace

ScriptResult SimulatedDocument::evaluate(const std::string& script, const Environment& environment) {
    auto answer = m_page.scripts.find(script);
    if (answer == m_page.scripts.end()) answer = m_page.scripts.find(trimmed(script));
    if (answer != m_page.scripts.end()) return answer->second;
    return builtIn(trimmed(script), environment);
}

ScriptResult SimulatedDocument::builtIn(const std::string& script, const Environment& environment) {
    if (script == "document.title") return Value(m_page.title);
    if (script == "document.cookie") return Value(environment.cookies);
    if (script == "document.readyState") return Value(m_complete ? "complete" : "interactive");
    if (script == "navigator.userAgent") return Value(environment.userAgent);
    if (script == "window.location.href") {
        return Value(m_request ? m_request->absoluteString() : std::string("about:blank"));
    }

    static const std::string stringify = "JSON.stringify(";
    if (script.starts_with(stringify) && script.ends_with(")")) {
        ScriptResult inner = evaluate(script.substr(stringify.size(), script.size() - stringify.size() - 1), environment);
        if (!inner || !*inner) return inner;
        if (auto json = (*inner)->toJson()) return Value(*json);
        return std::nullopt;
    }

    static const std::regex iframeSource(R"(createElement\(\s*['"]iframe['"]\s*\)[\s\S]*\.src\s*=\s*['"]([^'"]+)['"])");
    std::smatch match;
    if (std::regex_search(script, match, iframeSource)) {
        m_injectedFrames.push_back(match[1].str());
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> SimulatedDocument::takeInjectedFrames() {
    return std::exchange(m_injectedFrames, {});
}

} // namespace platform
