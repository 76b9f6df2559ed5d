/*
 * Starts WeChat sign-in when a page navigates to the "wechat_login" host. With the WeChat app
 * installed, a new PVWeChatOAuth is handed the host's web view; otherwise an alert is shown. The
 * navigation is cancelled either way.
 */
#include "routing/PVWebViewWechatLoginRoute.h"

#include "core/PVAlertShow.h"
#include "platform/components/WeChatBridge.h"
#include "routing/PVRouteRequest.h"
#include "social/PVWeChatOAuth.h"
#include "web/PVWebViewBaseController.h"

bool PVWebViewWechatLoginRoute::matches(const platform::UrlRequest& request) {
    return PVRouteRequest::hostEquals(request, "wechat_login");
}

bool PVWebViewWechatLoginRoute::process(const platform::UrlRequest&) {
    if (platform::WeChatBridge::isWeChatInstalled()) {
        // The sign-in keeps itself alive until its callbacks have run.
        if (auto screen = host()) std::make_shared<PVWeChatOAuth>()->weChatLoginHandle(screen->webView());
    } else {
        PVAlertShow::alertShow();
    }
    return false;
}
