/*
 * Adds the WeChat, Weibo and login-success routes to the host page's router in that order, and
 * does nothing when there is no host or no router.
 */
#include "routing/PVRouteHandler.h"

#include "web/PVWebViewBaseController.h"
#include "routing/PVWebViewLoginSuccessRoute.h"
#include "web/PVWebViewRouter.h"
#include "routing/PVWebViewWechatLoginRoute.h"
#include "routing/PVWebViewWeiboLoginRoute.h"

void PVRouteHandler::route() {
    if (!m_host || !m_host->webViewRouter()) return;
    m_host->webViewRouter()
        ->addRoute(std::make_shared<PVWebViewWechatLoginRoute>(m_host))
        .addRoute(std::make_shared<PVWebViewWeiboLoginRoute>(m_host))
        .addRoute(std::make_shared<PVWebViewLoginSuccessRoute>(m_host));
}
