/*
 * Finds and starts the desktop's default application for an address's scheme through GIO, and
 * installs both answers on the application. open asks canOpen first, so an address with no scheme
 * or no handler fails before anything starts.
 */
#include "platform/desktop/DesktopUrlOpening.h"

#include <gio/gio.h>

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/Application.h"

namespace platform::DesktopUrlOpening {

bool canOpen(const Url& url) {
    if (!url.scheme() || url.scheme()->empty()) return false;
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(url.scheme()->c_str());
    if (!handler) return false;
    // Only the handler's presence matters; the reference GIO returned is released.
    g_object_unref(handler);
    return true;
}

bool open(const Url& url) {
    if (!canOpen(url)) return false;
    GError* error = nullptr;
    const bool opened = g_app_info_launch_default_for_uri(url.absoluteString().c_str(), nullptr, &error);
    // The error is logged and freed, and the launch result is returned either way.
    if (error) {
        // The address is not logged: it may carry what the page gave it.
        NSLog("Opening an address failed: %s", error->message);
        g_error_free(error);
    }
    return opened;
}

void install(Application& application) {
    application.setURLOpener([](const Url& url) { return open(url); });
    application.setCanOpenURLPredicate([](const Url& url) { return canOpen(url); });
}

} // namespace platform::DesktopUrlOpening
