#include "app/AppDelegate.h"
#include "platform/ui/controllers/ApplicationMain.h"

int main(int argc, char* argv[]) {
    registerApplicationClasses();
    return platform::applicationMain(argc, argv, "AppDelegate");
}
