#include "platform/net/RequestCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/net/AsciiText.h"
#include "platform/net/UrlError.h"

namespace platform {
namespace {

// RFC 9110 "token": method names and header field names.
constexpr auto tokenCharacters = [] {
    std::array<bool, 256> table{};
    for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = true;
    for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
    for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
    for (char c : std::string_view("!#$%&'*+-.^_`|~")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool isToken(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return tokenCharacters[static_cast<unsigned char>(c)]; });
}

bool isFieldValue(std::string_view text) {
    const auto holds = [&](char c) { return std::memchr(text.data(), c, text.size()) != nullptr; };
    return !holds('\r') && !holds('\n') && !holds('\0');
}

Error invalid(const char* what) {
    return Error(ErrorDomain::url, UrlErrorCode::badUrl, what);
}

} // namespace

Result<void> checkSendable(const UrlRequest& request) {
    const auto& url = request.url();
    if (!url || !url->scheme() || !url->host() || url->host()->empty()) return urlError(UrlErrorCode::badUrl);
    const std::string& scheme = *url->scheme();
    if (!ascii::equalsIgnoringCase(scheme, "http") && !ascii::equalsIgnoringCase(scheme, "https")) {
        return urlError(UrlErrorCode::badUrl);
    }
    if (!isToken(request.httpMethod())) return invalid("invalid HTTP method");
    bool fieldsValid = true;
    request.forEachHTTPHeaderField([&](const std::string& name, const std::string& value) {
        fieldsValid = fieldsValid && isToken(name) && isFieldValue(value);
    });
    if (!fieldsValid) return invalid("invalid HTTP header field");
    return {};
}

} // namespace platform
