#include "platform/net/RequestCheck.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/net/AsciiText.h"
#include "platform/net/UrlError.h"

namespace platform {
namespace {

// RFC 9110 "token": method names and header field names.
bool isToken(std::string_view text) {
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](unsigned char c) {
        return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool isFieldValue(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Error invalid(const char* what) {
    return Error(ErrorDomain::url, UrlErrorCode::badUrl, what);
}

} // namespace

Result<void> checkSendable(const UrlRequest& request) {
    const auto& url = request.url();
    if (!url || !url->scheme() || !url->host() || url->host()->empty()) return urlError(UrlErrorCode::badUrl);
    const std::string scheme = ascii::lowercase(*url->scheme());
    if (scheme != "http" && scheme != "https") return urlError(UrlErrorCode::badUrl);
    if (!isToken(request.httpMethod())) return invalid("invalid HTTP method");
    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        if (!isToken(name) || !isFieldValue(value)) return invalid("invalid HTTP header field");
    }
    return {};
}

} // namespace platform
