#pragma once

#include <string>

#include "platform/foundation/Url.h"
#include "platform/ui/controllers/LocalNotification.h"

namespace platform {

// The desktop's services behind the platform's interfaces. Each does quietly nothing where
// the desktop offers no such service (no session bus, no notification daemon, no dock).
namespace DesktopServices {

// WebKitGTK web views, the Secret Service keychain, the desktop clipboard as the general
// pasteboard, and the application's URL opening, notifications and badge on the services
// below.
void install();

// Opens the address with the desktop's default handler of its scheme; false when there is
// none or it cannot be started. A store link ("itms-apps") that nothing opens is logged.
bool openWithDefaultHandler(const Url& url);
bool hasDefaultHandler(const Url& url);

// A notification through the desktop's notification service (org.freedesktop.Notifications
// on the session bus, started on demand where it can be).
void showNotification(const LocalNotification& notification);

// The badge number on the application's launcher entry (the launcher-entry signal that docks
// and panels read); 0 hides it.
void showBadge(long number);

// The desktop entry's name, "<bundle identifier>.desktop".
std::string desktopEntryName();

} // namespace DesktopServices
} // namespace platform
