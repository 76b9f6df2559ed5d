#pragma once

#include <memory>

#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarControllerDelegate.h"
#include "shell/PVRemotePush.h"

// The window's root: the four tab screens in their navigation controllers (from the main
// storyboard), the styled tab items, the observer of the push client's status, and the
// login gate that covers tabs 2 and 3 with the login screen while the user is logged out.
class PVMainTabBarController : public platform::TabBarController, public platform::TabBarControllerDelegate {
public:
    const std::shared_ptr<PVRemotePush>& remotePush() const { return m_remotePush; }

    void layoutItems();
    void tabBarControllerDidSelectViewController(platform::TabBarController& tabBarController,
                                                 platform::ViewController& viewController);
    void whetherUserNeedLogin();

    // The platform's delegate call after the user's tap on a tab.
    void didSelectViewController(platform::TabBarController& tabBarController,
                                 platform::ViewController& viewController) override {
        tabBarControllerDidSelectViewController(tabBarController, viewController);
    }

protected:
    void viewDidLoad() override;
    void willDeallocate() override;

private:
    std::shared_ptr<PVRemotePush> m_remotePush;
};
