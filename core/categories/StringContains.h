#pragma once

#include <optional>
#include <string>
#include <string_view>

// Substring test of the routes, the push jump and the page-title functions.
namespace StringContains {

// True exactly when `needle` occurs in `receiver` as a contiguous run, compared literally
// and case-sensitively. The empty needle never occurs; a missing receiver contains nothing.
bool myContainsString(std::string_view receiver, std::string_view needle);
bool myContainsString(const std::optional<std::string>& receiver, std::string_view needle);
inline bool myContainsString(const std::string& receiver, std::string_view needle) {
    return myContainsString(std::string_view(receiver), needle);
}
inline bool myContainsString(const char* receiver, std::string_view needle) {
    return receiver && myContainsString(std::string_view(receiver), needle);
}

} // namespace StringContains
