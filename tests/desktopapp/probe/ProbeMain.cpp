// A stand-in for the application around the real DesktopApplication: it launches a
// delegate with a window of its own and writes what reaches it, one line each, to
// standard output:
//   launched | process <id> | window <X window id> | openURL <address> | payload while <state> |
//   remote <payload as JSON> | local <alert body> | terminate, and the changes of state
//   (will resign active | did enter background | will enter foreground | did become active)
// SIGUSR1 makes it present a local notification now ("probe notification <n>"); SIGUSR2
// makes its end slow ("slow end": it pauses a second after "terminate").
// PROBE_CATCH_UP_SECONDS=S makes its launch let the main loop catch up ("catching up"),
// for as long as something arrives within S seconds of the last, before "launched".
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/desktop/DesktopApplication.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ApplicationDelegate.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/Window.h"

// Last: Xlib's macros (None, Status) would break the headers above.
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

namespace {

const char* stateName(platform::ApplicationState state) {
    switch (state) {
    case platform::ApplicationState::Active: return "active";
    case platform::ApplicationState::Inactive: return "inactive";
    case platform::ApplicationState::Background: return "background";
    }
    return "?";
}

class RecordingDelegate : public platform::ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(platform::Application&, const platform::Value::Dictionary&) override {
        // The window of the bundle's main storyboard when it names one (its controller
        // class is not registered here), else one of its own.
        if (!window()) setWindow(std::make_shared<platform::Window>(platform::Rect{0, 0, 200, 150}));
        if (!window()->rootViewController()) window()->setRootViewController(std::make_shared<platform::ViewController>());
        window()->makeKeyAndVisible();
        if (const char* seconds = std::getenv("PROBE_CATCH_UP_SECONDS")) {
            std::cout << "catching up" << std::endl;
            platform::RunLoop::main().letOuterLoopCatchUp(std::atof(seconds), 3 * std::atof(seconds));
        }
        std::cout << "launched" << std::endl;
        return true;
    }
    bool applicationOpenURL(platform::Application&, const platform::Url& url, const std::optional<std::string>&,
                            const platform::Value&) override {
        std::cout << "openURL " << url.absoluteString() << std::endl;
        return true;
    }
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(platform::Application& application,
                                                                       const platform::Value::Dictionary& payload,
                                                                       FetchCompletionHandler completion) override {
        std::cout << "payload while " << stateName(application.applicationState()) << std::endl;
        std::cout << "remote " << platform::Value(payload).toJson().valueOr("?") << std::endl;
        completion(platform::BackgroundFetchResult::NewData);
    }
    void applicationDidReceiveLocalNotification(platform::Application&,
                                                const platform::LocalNotification& notification) override {
        std::cout << "local " << notification.alertBody.value_or("") << std::endl;
    }
    void applicationWillResignActive(platform::Application&) override { std::cout << "will resign active" << std::endl; }
    void applicationDidEnterBackground(platform::Application&) override {
        std::cout << "did enter background" << std::endl;
    }
    void applicationWillEnterForeground(platform::Application&) override {
        std::cout << "will enter foreground" << std::endl;
    }
    void applicationDidBecomeActive(platform::Application&) override { std::cout << "did become active" << std::endl; }
    void applicationWillTerminate(platform::Application&) override {
        std::cout << "terminate" << std::endl;
        if (slowEnd) ::sleep(1);
    }
    static inline bool slowEnd = false;
};

// The shown window's X id, once the application's window is up.
void printWindow() {
    auto* application = platform::DesktopApplication::current();
    GList* windows = application ? gtk_application_get_windows(application->gtkApplication()) : nullptr;
    GdkWindow* shown = windows ? gtk_widget_get_window(GTK_WIDGET(windows->data)) : nullptr;
    if (shown && GDK_IS_X11_WINDOW(shown)) std::cout << "window " << GDK_WINDOW_XID(shown) << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    platform::DesktopApplication application;
    return application.run(argc, argv, [] {
        platform::Application::shared().launch(std::make_shared<RecordingDelegate>());
        std::cout << "process " << getpid() << std::endl;
        platform::RunLoop::main().post(printWindow);
        static int presented = 0;
        g_unix_signal_add(
            SIGUSR1,
            [](gpointer) -> gboolean {
                platform::LocalNotification notification;
                notification.alertBody = "probe notification " + std::to_string(++presented);
                platform::Application::shared().presentLocalNotificationNow(notification);
                return G_SOURCE_CONTINUE;
            },
            nullptr);
        g_unix_signal_add(
            SIGUSR2,
            [](gpointer) -> gboolean {
                RecordingDelegate::slowEnd = true;
                std::cout << "slow end" << std::endl;
                return G_SOURCE_CONTINUE;
            },
            nullptr);
    });
}
