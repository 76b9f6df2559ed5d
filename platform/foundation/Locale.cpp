#include "platform/foundation/Locale.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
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

// The settings the languages come from, as the environment holds them now (borrowed from
// it): LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
constexpr std::string_view settingNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
using Settings = std::array<std::optional<std::string_view>, std::size(settingNames)>;

Settings settingsNow() {
    // Every request asks, so the environment is read in one pass rather than four; the
    // first entry of a name counts, as for getenv().
    Settings settings;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* text = *entry;
        // Only LA... and LC... can be one of them (not LS_COLORS, LESSOPEN, LOGNAME...).
        if (text[0] != 'L' || (text[1] != 'A' && text[1] != 'C')) continue;
        for (size_t i = 0; i < std::size(settingNames); ++i) {
            const auto& name = settingNames[i];
            if (!settings[i] && std::strncmp(text, name.data(), name.size()) == 0 && text[name.size()] == '=') {
                settings[i] = text + name.size() + 1;
            }
        }
    }
    return settings;
}

std::vector<std::string> languagesFrom(const Settings& settings) {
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
        for (size_t i = 1; i < std::size(settingNames); ++i) {
            if (settings[i] && !settings[i]->empty()) {
                addFrom(*settings[i]);
                break;
            }
        }
    }
    if (languages.empty()) languages.push_back("en");
    return languages;
}

} // namespace

std::vector<std::string> preferredLanguages() { return languagesFrom(settingsNow()); }

std::shared_ptr<const std::vector<std::string>> sharedPreferredLanguages() {
    struct Made {
        std::array<std::optional<std::string>, std::size(settingNames)> settings;
        std::shared_ptr<const std::vector<std::string>> languages;
    };
    thread_local std::optional<Made> last;
    const Settings settings = settingsNow();
    if (last && std::equal(settings.begin(), settings.end(), last->settings.begin())) return last->languages;
    Made made{{}, std::make_shared<const std::vector<std::string>>(languagesFrom(settings))};
    for (size_t i = 0; i < settings.size(); ++i) {
        if (settings[i]) made.settings[i] = std::string(*settings[i]);
    }
    last = std::move(made);
    return last->languages;
}

} // namespace platform::Locale
