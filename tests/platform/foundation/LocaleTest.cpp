#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Locale.h"

using platform::Locale::preferredLanguages;

namespace {

// Sets or removes one variable of the environment.
void setSetting(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

} // namespace

// Each ask reads the environment as it is then: LANGUAGE first, else the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty. The shared list, kept between asks,
// follows every change too.
TEST(Locale, PreferredLanguagesFollowTheEnvironmentAsItChanges) {
    struct Step {
        std::optional<std::string> language, all, messages, lang;
        std::vector<std::string> expected;
    };
    const std::vector<Step> steps = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {"en"}},
        {std::nullopt, std::nullopt, std::nullopt, "fr_FR.UTF-8", {"fr-FR"}},
        {"zh_CN:en_GB:zh_CN", std::nullopt, std::nullopt, "fr_FR.UTF-8", {"zh-CN", "en-GB"}},
        {"", "de_DE@euro", "it_IT", "fr_FR.UTF-8", {"de-DE"}},
        {std::nullopt, "", "it_IT", "fr_FR.UTF-8", {"it-IT"}},
        {std::nullopt, std::nullopt, std::nullopt, "C", {"en"}},
        {std::nullopt, std::nullopt, std::nullopt, "fr_FR.UTF-8", {"fr-FR"}},
    };
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[4];
    for (int i = 0; i < 4; ++i) {
        if (const char* value = std::getenv(names[i])) saved[i] = value;
    }
    for (const auto& step : steps) {
        setSetting("LANGUAGE", step.language);
        setSetting("LC_ALL", step.all);
        setSetting("LC_MESSAGES", step.messages);
        setSetting("LANG", step.lang);
        EXPECT_EQ(preferredLanguages(), step.expected) << step.lang.value_or("(no LANG)");
        EXPECT_EQ(*platform::Locale::sharedPreferredLanguages(), step.expected) << step.lang.value_or("(no LANG)");
    }
    for (int i = 0; i < 4; ++i) setSetting(names[i], saved[i]);
}
