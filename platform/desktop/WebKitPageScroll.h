#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/ui/drawing/Geometry.h"

namespace platform {

// How a WebKitGTK page tells its scrolling across the engine seam: a script in the main
// frame of every page posts the page's scroll position and content size, at load and at
// every scroll or resize, to a message handler of the view's user content manager.
namespace WebKitPageScroll {

// The name of the handler the script posts to.
inline constexpr const char* handlerName = "parvelaPageScroll";

struct Report {
    Point offset;
    Size contentSize;
};

// A user content manager with the script and the handler (connect to
// "script-message-received::parvelaPageScroll").
WebKitUserContentManager* makeContentManager();
// The report a message carries; none for a message that is not one (any page may post).
std::optional<Report> report(WebKitJavascriptResult* message);
// A script that scrolls the page to the offset.
std::string scrollScript(Point offset);

} // namespace WebKitPageScroll

} // namespace platform
