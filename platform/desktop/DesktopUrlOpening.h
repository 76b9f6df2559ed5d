#pragma once

#include "platform/foundation/Url.h"

namespace platform {

class Application;

// URL opening on the desktop: an address opens with the default application the desktop
// has for its scheme (the x-scheme-handler entries of the applications' .desktop files
// and mimeapps.list), and the system "can open" an address exactly when there is one.
namespace DesktopUrlOpening {

bool canOpen(const Url& url);
// Starts the handler; false when there is none or it cannot start.
bool open(const Url& url);
// Makes these the application's opener and its "can open" answer.
void install(Application& application);

} // namespace DesktopUrlOpening

} // namespace platform
