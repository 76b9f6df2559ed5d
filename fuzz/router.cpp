// Every route of the system asked about any address a page may request.
#include <memory>
#include <vector>

#include "fuzz/FuzzEnvironment.h"
#include "routing/PVMineWebViewLoginSuccess.h"
#include "routing/PVWebViewLoginSuccessRoute.h"
#include "routing/PVWebViewLogoutSuccessRoute.h"
#include "routing/PVWebViewPushRoute.h"
#include "routing/PVWebViewWechatLoginRoute.h"
#include "routing/PVWebViewWeiboLoginRoute.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parvela::fuzz::prepare();
    static const std::vector<std::shared_ptr<PVWebViewRoute>> routes = [] {
        std::weak_ptr<PVWebViewBaseController> none;
        return std::vector<std::shared_ptr<PVWebViewRoute>>{
            std::make_shared<PVWebViewPushRoute>(none),        std::make_shared<PVCategoryWebViewPushRoute>(none),
            std::make_shared<PVMineWebViewPushRoute>(none),    std::make_shared<PVMessagePushRoute>(none),
            std::make_shared<PVWebViewWechatLoginRoute>(none), std::make_shared<PVWebViewWeiboLoginRoute>(none),
            std::make_shared<PVWebViewLoginSuccessRoute>(none), std::make_shared<PVMineWebViewLoginSuccess>(none),
            std::make_shared<PVWebViewLogoutSuccessRoute>(none),
        };
    }();
    auto request = platform::UrlRequest::withString(std::string(parvela::fuzz::textOf(data, size)));
    for (const auto& route : routes) route->matches(request);
    parvela::fuzz::forgetLogs();
    return 0;
}
