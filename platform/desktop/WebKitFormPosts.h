#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/foundation/UrlRequest.h"

namespace platform {

// POST forms across the engine seam. WebKitGTK gives neither the body of a navigation's
// request nor a way to load a request with a method and a body. So a script in every frame
// reports each url-encoded POST form the page submits (by the user or by form.submit()),
// with its address and body, to a message handler before the navigation is asked for;
// and a POST request the engine is asked to load is submitted as a form built in a script
// world of the engine's own, in the page shown.
namespace WebKitFormPosts {

inline constexpr const char* handlerName = "parvelaFormPost";
inline constexpr const char* scriptWorld = "parvela-form-post";

struct Submission {
    std::string address;
    Bytes body;
};

// Registers the handler (connect to "script-message-received::parvelaFormPost") and adds
// the reporting script.
void addTo(WebKitUserContentManager* manager);
// The submission a message carries; none for a message that is not one (any page may post).
std::optional<Submission> submission(WebKitJavascriptResult* message);
// A script that submits the body to the address as a url-encoded POST form; none when the
// body is not url-encoded pairs of UTF-8 text.
std::optional<std::string> submitScript(const std::string& address, const Bytes& body);

} // namespace WebKitFormPosts

} // namespace platform
