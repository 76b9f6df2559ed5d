#include "app/AppDelegate.h"
#include "platform/desktop/DesktopApplication.h"
#include "platform/ui/controllers/ApplicationMain.h"

int main(int argc, char* argv[]) {
    registerApplicationClasses();
    // The application runs on the desktop: one instance per user, in a GTK window.
    platform::DesktopApplication::installAsHost();
    return platform::applicationMain(argc, argv, "AppDelegate");
}
