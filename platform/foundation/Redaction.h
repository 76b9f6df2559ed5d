#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with the value after every "access_token=" left out (up to the next "&", "#",
// blank, quote or the end), so that the sign-in token reaches no log line or stored
// address. Every log line passes through it; screens use it for the addresses they keep.
std::string withoutAccessToken(std::string_view text);

} // namespace platform
