/*
 * Registers each web screen type with the shared storyboard registry under a name equal to its
 * class name. A storyboard scene that names one of these classes then gets an instance of that
 * type. A registered name must match the storyboard's class name exactly, character for character.
 */
#include "screens/PVScreenClasses.h"

#include "platform/ui/controllers/StoryboardRegistry.h"
#include "screens/PVCateExtensionViewController.h"
#include "screens/PVCategoryViewController.h"
#include "screens/PVLoginViewController.h"
#include "screens/PVMessageViewController.h"
#include "screens/PVMineViewController.h"
#include "screens/PVThirdPartyLoginWebView.h"
#include "screens/PVWebViewController.h"

namespace PVScreenClasses {

void registerAll() {
    auto& registry = platform::StoryboardRegistry::shared();
    registry.registerClass<PVWebViewController>("PVWebViewController");
    registry.registerClass<PVCategoryViewController>("PVCategoryViewController");
    registry.registerClass<PVMessageViewController>("PVMessageViewController");
    registry.registerClass<PVMineViewController>("PVMineViewController");
    registry.registerClass<PVCateExtensionViewController>("PVCateExtensionViewController");
    registry.registerClass<PVLoginViewController>("PVLoginViewController");
    registry.registerClass<PVThirdPartyLoginWebView>("PVThirdPartyLoginWebView");
}

} // namespace PVScreenClasses
