#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/foundation/UrlRequest.h"
#include "platform/foundation/Value.h"

namespace platform {

// POST forms across the engine seam. WebKitGTK gives neither the body of a navigation's
// request nor a way to load a request with a method and a body. So a script in every frame
// reports each url-encoded POST form the page submits (by the user or by form.submit()),
// with its address and body, as a message of its own kind (WebKitPageMessages) before the
// navigation is asked for;
// and a POST request the engine is asked to load is submitted as a form built in a script
// world of the engine's own, in the page shown.
namespace WebKitFormPosts {

inline constexpr const char* messageKind = "formPost";
inline constexpr const char* scriptWorld = "parvela-form-post";

struct Submission {
    std::string address;
    Bytes body;
};

// Adds the reporting script (the manager has the page messages' handler).
void addTo(WebKitUserContentManager* manager);
// The submission a message's arguments carry: the address and the body, both text; none
// for anything else (any page may post).
std::optional<Submission> submission(const Value::Array& arguments);
// A script that submits the body to the address as a url-encoded POST form; none when the
// body is not url-encoded pairs of UTF-8 text.
std::optional<std::string> submitScript(const std::string& address, const Bytes& body);

} // namespace WebKitFormPosts

} // namespace platform
