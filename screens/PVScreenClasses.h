#pragma once

// Makes the web screens known to storyboards under their class names
// ("PVWebViewController", "PVCategoryViewController", "PVMessageViewController",
// "PVMineViewController", "PVCateExtensionViewController", "PVLoginViewController",
// "PVThirdPartyLoginWebView"). Called once before the main storyboard loads; calling it
// again changes nothing.
namespace PVScreenClasses {

void registerAll();

} // namespace PVScreenClasses
