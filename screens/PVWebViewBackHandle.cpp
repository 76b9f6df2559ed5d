/*
 * Goes back one page in the host's web view when it has history. Otherwise it pops the host's
 * navigation stack to its root. It does nothing when there is no host, or when neither step is
 * possible.
 */
#include "screens/PVWebViewBackHandle.h"

#include "platform/ui/controllers/NavigationController.h"
#include "web/PVWebViewBaseController.h"

void PVWebViewBackHandle::backHandleImplementation() { mainAndCategoryBackHandle(); }

void PVWebViewBackHandle::mainAndCategoryBackHandle() {
    if (!m_host) return;
    if (m_host->webView() && m_host->webView()->canGoBack()) {
        m_host->webView()->goBack();
    } else if (auto* navigation = m_host->navigationController()) {
        navigation->popToRootViewControllerAnimated(true);
    }
}
