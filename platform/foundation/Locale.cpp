#include "platform/foundation/Locale.h"

#include <unistd.h>

#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

namespace platform::Locale {
namespace {

// "zh_CN.UTF-8@latin" -> "zh-CN"; "" for the C locale.
std::string languageTag(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::string tag(locale);
    for (char& c : tag) {
        if (c == '_') c = '-';
    }
    return tag;
}

} // namespace

std::vector<std::string> preferredLanguages() {
    // Every request asks, so the environment is read in one pass rather than four; the
    // first entry of a name counts, as for getenv().
    constexpr std::string_view names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string_view> settings[std::size(names)];
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* text = *entry;
        if (text[0] != 'L') continue;
        for (size_t i = 0; i < std::size(names); ++i) {
            const auto& name = names[i];
            if (!settings[i] && std::strncmp(text, name.data(), name.size()) == 0 && text[name.size()] == '=') {
                settings[i] = text + name.size() + 1;
            }
        }
    }
    std::vector<std::string> languages;
    auto addFrom = [&](std::string_view list) {
        while (!list.empty()) {
            size_t colon = list.find(':');
            std::string tag = languageTag(list.substr(0, colon));
            bool known = false;
            for (const auto& language : languages) known = known || language == tag;
            if (!tag.empty() && !known) languages.push_back(tag);
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    };
    if (settings[0]) addFrom(*settings[0]);
    if (languages.empty()) {
        for (size_t i = 1; i < std::size(names); ++i) {
            if (settings[i] && !settings[i]->empty()) {
                addFrom(*settings[i]);
                break;
            }
        }
    }
    if (languages.empty()) languages.push_back("en");
    return languages;
}

} // namespace platform::Locale
