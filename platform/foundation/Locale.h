#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::Locale {

// The user's languages in order of preference, as language tags ("en-GB", "zh-CN"): from
// LANGUAGE (a colon-separated list), else LC_ALL, LC_MESSAGES or LANG. The C and POSIX
// locales, and no setting at all, give "en".
std::vector<std::string> preferredLanguages();
// The same list, shared by the callers until the settings it comes from change: a caller
// asking at every request pays a look at the environment, not a new list.
std::shared_ptr<const std::vector<std::string>> sharedPreferredLanguages();

} // namespace platform::Locale
