#include "core/categories/StringContains.h"

namespace StringContains {

bool myContainsString(std::string_view receiver, std::string_view needle) {
    return !needle.empty() && receiver.find(needle) != std::string_view::npos;
}

bool myContainsString(const std::optional<std::string>& receiver, std::string_view needle) {
    return receiver && myContainsString(std::string_view(*receiver), needle);
}

} // namespace StringContains
