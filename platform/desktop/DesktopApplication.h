#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/GObjectRef.h"
#include "platform/foundation/Result.h"
#include "platform/start/StartRequest.h"

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;

namespace platform {

enum class ApplicationState;
class DesktopWindow;
class GLibRunLoopDriver;

// The application on the desktop: a GtkApplication whose id is the bundle identifier, so
// one instance runs per user session. The first start installs the desktop's services
// (WebKitGTK web views, the Secret Service keychain, URL opening, notifications and the
// badge), launches, and runs until its windows close or it is interrupted or terminated.
// A later start hands what its command line carries (StartRequest) to the running
// instance and ends. The starting process reads and checks the payload files itself, so the running instance
// never reads a file named by someone else, and refuses what it cannot use with a message
// and exit status 2, leaving the running instance alone. The running instance is raised
// after it took the request, so the request meets the state the user left it in.
//
// While its window is open, the application's state follows the window (stateShownBy),
// step by step with the delegate's hooks: focusing it makes the application active,
// focusing another window makes it inactive, minimising or hiding it sends it to the
// background.
class DesktopApplication {
public:
    using Launch = std::function<void()>;

    // The application id defaults to the main bundle's identifier.
    explicit DesktopApplication(std::optional<std::string> applicationID = std::nullopt);
    ~DesktopApplication();
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    // Runs the start; `launch` runs once, in the first instance, after the services are
    // installed (it launches Application::shared()); the key window it made is then shown,
    // and closing it ends the application. Returns the exit status.
    int run(int argc, char** argv, Launch launch);

    // The state a desktop user reads from the window: hidden or minimised, background;
    // shown and focused, active; shown behind the focused window, inactive.
    static ApplicationState stateShownBy(GtkWindow* window);

    // Makes applicationMain run the application in a DesktopApplication.
    static void installAsHost();

    // The running one (nullptr outside run()); windows join its GtkApplication, which then
    // ends when the last of them closes.
    static DesktopApplication* current();
    GtkApplication* gtkApplication() const { return m_application.get(); }

private:
    static int onCommandLine(DesktopApplication* self, void* commandLine, void* application);
    static void onWindowAdded(DesktopApplication* self, void* window, void* application);
    static int onWindowChanged(DesktopApplication* self);
    void launchOnce();
    void handOver(const std::vector<std::string>& forwardedArguments);

    Launch m_launch;
    bool m_launched = false;
    bool m_launching = false;
    // What later starts handed over while the first one was launching, in their order.
    std::vector<std::vector<std::string>> m_handOversDuringLaunch;
    bool m_holding = false;
    std::unique_ptr<GLibRunLoopDriver> m_driver;
    std::unique_ptr<DesktopWindow> m_window;
    // Last, so that it is let go first, before the window and the driver go.
    GObjectRef<GtkApplication> m_application;
};

} // namespace platform
