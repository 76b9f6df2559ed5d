#include "platform/desktop/DesktopServices.h"

#include <gio/gio.h>

#include <memory>

#include "platform/desktop/AlertViewCards.h"
#include "platform/desktop/GObjectRef.h"
#include "platform/desktop/GtkPasteboard.h"
#include "platform/desktop/SecretServiceKeychain.h"
#include "platform/desktop/WebKitEngineContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/controllers/Application.h"

namespace platform::DesktopServices {
namespace {

constexpr const char* storeScheme = "itms-apps";

std::string bundleIdentifier() { return Bundle::main().bundleIdentifier().value_or("com.parvela.Parvela"); }

std::string displayName() {
    const Value* name = Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName");
    return name && name->string() ? *name->string() : "Parvela";
}

// The session bus, or none (then nothing is sent). The connection is kept for the process:
// dropping the last reference closes it, and a signal queued just before would be lost.
GDBusConnection* sessionBus() {
    static auto& bus = *new GObjectRef<GDBusConnection>();
    if (bus && !g_dbus_connection_is_closed(bus.get())) return bus.get();
    // Let go first: GLib hands out the bus it still knows of, closed or not.
    bus.reset();
    GErrorRef error;
    bus = GObjectRef<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    return bus.get();
}

} // namespace

std::string desktopEntryName() { return bundleIdentifier() + ".desktop"; }

void install() {
    WebKitEngineContext::install();
    Keychain::install(std::make_shared<SecretServiceKeychain>());
    // The WeChat app's records travel on the general pasteboard between programs.
    Pasteboard::installGeneral(std::make_shared<GtkPasteboard>());
    Application& application = Application::shared();
    application.setURLOpener(openWithDefaultHandler);
    application.setCanOpenURLPredicate(hasDefaultHandler);
    application.setUserNotificationPresenter(showNotification);
    application.setBadgePresenter(showBadge);
    AlertViewCards::install();
}

bool openWithDefaultHandler(const Url& url) {
    if (!hasDefaultHandler(url)) {
        // The store's links open the store application on a phone; no desktop program
        // takes them, and the user would otherwise see nothing happen with no trace why.
        if (url.scheme() == storeScheme) NSLog("store link not opened, no program here opens %@ addresses: %@", storeScheme, url);
        return false;
    }
    GErrorRef error;
    return g_app_info_launch_default_for_uri(url.absoluteString().c_str(), nullptr, error.out());
}

bool hasDefaultHandler(const Url& url) {
    std::string scheme = url.scheme().value_or("");
    if (scheme.empty()) return false;
    return static_cast<bool>(GObjectRef<GAppInfo>::adopt(g_app_info_get_default_for_uri_scheme(scheme.c_str())));
}

void showNotification(const LocalNotification& notification) {
    GDBusConnection* bus = sessionBus();
    if (!bus) return;
    std::string name = displayName();
    std::string entry = bundleIdentifier();
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(entry.c_str()));
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", name.c_str(), 0u, "", name.c_str(),
                                         notification.alertBody.value_or("").c_str(), nullptr, &hints, -1);
    // Not answered, or answered with an error where no service runs: nothing to do either way.
    g_dbus_connection_call(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify", parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GErrorRef error;
            GLibOwned<GVariant, g_variant_unref> reply(
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
        },
        nullptr);
}

void showBadge(long number) {
    GDBusConnection* bus = sessionBus();
    if (!bus) return;
    std::string applicationUri = "application://" + desktopEntryName();
    std::string path = "/com/canonical/unity/launcherentry/" + std::to_string(g_str_hash(applicationUri.c_str()));
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(number));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(number != 0));
    GErrorRef error;
    g_dbus_connection_emit_signal(bus, nullptr, path.c_str(), "com.canonical.Unity.LauncherEntry", "Update",
                                  g_variant_new("(sa{sv})", applicationUri.c_str(), &properties), error.out());
}

} // namespace platform::DesktopServices
