#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::UserAgentText {

// Whether WebKitGTK takes `text` as a user agent: a User-Agent value as HTTP writes it, a
// product ("name" or "name/version", each a token) followed by products and comments in
// parentheses, with no blank at either end. WebKitGTK refuses any other text with a
// critical warning and keeps the agent it had.
bool isValid(std::string_view text);

// The text to give WebKitGTK for the wanted user agent: the wanted text itself when
// valid. The system builds its agent as the engine's default followed at once by
// "Name/version"; glued to the default's last version that is no valid product, so it
// gets a blank in between ("... Safari/605.1.15 Parvela/1.0"). nullopt when the text
// cannot be sent either way.
std::optional<std::string> sendable(std::string_view wanted, std::string_view defaultAgent);

} // namespace platform::UserAgentText
