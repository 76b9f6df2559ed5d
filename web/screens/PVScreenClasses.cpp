/*
 * Registers each screen controller type with the shared storyboard registry under its class name,
 * so storyboards can create them from that string. Registration must happen before a storyboard
 * asks for any of these names.
 */
#include "web/screens/PVScreenClasses.h"

#include "platform/ui/controllers/StoryboardRegistry.h"
#include "web/screens/PVCateExtensionViewController.h"
#include "web/screens/PVCategoryViewController.h"
#include "web/screens/PVLoginViewController.h"
#include "web/screens/PVMessageViewController.h"
#include "web/screens/PVMineViewController.h"
#include "web/screens/PVThirdPartyLoginWebView.h"
#include "web/screens/PVWebViewController.h"

namespace PVScreenClasses {

void registerAll() {
    auto& registry = platform::StoryboardRegistry::shared();
    // The string is the lookup key and must match the storyboard identifier exactly; a typo leaves
    // the type unreachable.
    registry.registerClass<PVWebViewController>("PVWebViewController");
    registry.registerClass<PVCategoryViewController>("PVCategoryViewController");
    registry.registerClass<PVMessageViewController>("PVMessageViewController");
    registry.registerClass<PVMineViewController>("PVMineViewController");
    registry.registerClass<PVCateExtensionViewController>("PVCateExtensionViewController");
    registry.registerClass<PVLoginViewController>("PVLoginViewController");
    registry.registerClass<PVThirdPartyLoginWebView>("PVThirdPartyLoginWebView");
}

} // namespace PVScreenClasses
