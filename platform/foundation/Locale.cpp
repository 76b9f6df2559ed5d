#include "platform/foundation/Locale.h"

#include <cstdlib>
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
    if (const char* list = std::getenv("LANGUAGE")) addFrom(list);
    if (languages.empty()) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                addFrom(value);
                break;
            }
        }
    }
    if (languages.empty()) languages.push_back("en");
    return languages;
}

} // namespace platform::Locale
