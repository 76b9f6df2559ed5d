#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/drawing/Geometry.h"

namespace platform {

// How a WebKitGTK page tells its scrolling across the engine seam: a script in the main
// frame of every page posts the page's scroll position and content size, at load and at
// every scroll or resize, as a message of its own kind (WebKitPageMessages).
namespace WebKitPageScroll {

inline constexpr const char* messageKind = "scroll";

struct Report {
    Point offset;
    Size contentSize;
};

// Adds the script (the manager has the page messages' handler).
void addTo(WebKitUserContentManager* manager);
// The report a message's arguments carry: four finite numbers, none negative; none for
// anything else (any page may post).
std::optional<Report> report(const Value::Array& arguments);
// A script that scrolls the page to the offset.
std::string scrollScript(Point offset);

} // namespace WebKitPageScroll

} // namespace platform
