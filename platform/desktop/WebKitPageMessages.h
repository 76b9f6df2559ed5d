#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// The one way a WebKitGTK page speaks to its engine. Every script the engine adds to its
// pages posts to one message handler of the view's user content manager; a message is an
// array whose first item names its kind and whose other items are its arguments
// (["scroll", x, y, width, height], ["formPost", address, body]). Any page may post to the
// handler, so a message is outside input: it is read through JSON, and the reader of its
// kind checks the arguments.
namespace WebKitPageMessages {

inline constexpr const char* handlerName = "parvelaPage";

struct Message {
    std::string kind;
    Value::Array arguments;
};

// Registers the handler (connect to "script-message-received::parvelaPage").
void addTo(WebKitUserContentManager* manager);
// Adds a script around `body` to the manager's pages; in it, `post(message)` posts to the
// handler, taken when the script starts, before anything later in the page can replace it.
void addScript(WebKitUserContentManager* manager, std::string_view body, WebKitUserContentInjectedFrames frames,
               WebKitUserScriptInjectionTime time);
// The message a page posted; none for anything that is not one.
std::optional<Message> read(WebKitJavascriptResult* message);

} // namespace WebKitPageMessages

} // namespace platform
