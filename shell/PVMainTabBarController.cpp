/*
 * Runs the root tab bar. On load it becomes its own delegate, starts the push status observer and
 * styles the tab items; before deallocation it ends those observations. Each tab tap reaches
 * tabBarControllerDidSelectViewController through the delegate override, and that call asks for a
 * login on tabs 2 and 3.
 */
#include "shell/PVMainTabBarController.h"

#include <array>

#include "core/PVLogin.h"
#include "core/categories/TabBarItemCommon.h"
#include "platform/foundation/SharedAs.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/controllers/TabBar.h"

using namespace platform;

namespace {

struct TabImages {
    const char* image;
    const char* selectedImage;
};
// One image pair per tab, in tab order; layoutItems pairs them with the bar's items by index.
constexpr std::array<TabImages, 4> tabImages{{
    {"tabbar_mainframe", "tabbar_mainframeHL"},
    {"tabbar_discover", "tabbar_discoverHL"},
    {"tabbar_message", "tabbar_messageHL"},
    {"tabbar_contacts", "tabbar_contactsHL"},
}};

} // namespace

void PVMainTabBarController::viewDidLoad() {
    TabBarController::viewDidLoad();
    setDelegate(sharedAs<TabBarControllerDelegate>(*this));
    m_remotePush = std::make_shared<PVRemotePush>();
    m_remotePush->pushNotification();
    layoutItems();
}

void PVMainTabBarController::willDeallocate() {
    // Ends the status registrations before the base teardown runs.
    if (m_remotePush) m_remotePush->removePushNotification();
    TabBarController::willDeallocate();
}

void PVMainTabBarController::layoutItems() {
    const auto& items = tabBar().items();
    // Stops at the shorter of the two lists, so with more than four items the extra ones keep
    // their default look.
    for (std::size_t index = 0; index < tabImages.size() && index < items.size(); ++index) {
        TabBarItemCommon::itemBackgroundImgAndFontColorWithitem(*items[index], tabImages[index].image,
                                                                tabImages[index].selectedImage, "15CF64");
    }
}

void PVMainTabBarController::tabBarControllerDidSelectViewController(TabBarController& tabBarController,
                                                                     ViewController&) {
    std::size_t index = tabBarController.selectedIndex();
    if (index == 2 || index == 3) whetherUserNeedLogin();
}

void PVMainTabBarController::whetherUserNeedLogin() {
    // Logged-in users pass straight through. With no storyboard, or no "loginViewController"
    // scene, nothing is presented.
    if (!PVLogin::isLoggedOut()) return;
    auto login = storyboard() ? storyboard()->instantiateViewControllerWithIdentifier("loginViewController") : nullptr;
    if (!login) return;
    presentViewController(login, platform::Animated::No);
}
