#pragma once

#include <string>
#include <vector>

namespace platform::Locale {

// The user's languages in order of preference, as language tags ("en-GB", "zh-CN"): from
// LANGUAGE (a colon-separated list), else LC_ALL, LC_MESSAGES or LANG. The C and POSIX
// locales, and no setting at all, give "en".
std::vector<std::string> preferredLanguages();

} // namespace platform::Locale
