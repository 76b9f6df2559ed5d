// An address a later start hands the running application (which gives it to the WeChat
// bridge): any return address, with any record on the pasteboard, while a sign-in and a
// share wait for their answers. The input is the address after the application id's
// scheme name, then a line break and the pasteboard's bytes.
#include <string>

#include "fuzz/FuzzEnvironment.h"
#include "platform/components/WeChatBridge.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/ui/controllers/Application.h"

namespace {

constexpr const char* appId = "wx0123456789abcdef";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parvela::fuzz::prepare();
    static const bool registered = [] {
        // WeChat "is installed" and takes every request, so that both requests wait.
        platform::Application::shared().setURLOpener([](const platform::Url&) { return true; });
        platform::Application::shared().setCanOpenURLPredicate([](const platform::Url&) { return true; });
        return platform::WeChatBridge::registerApp(appId);
    }();
    if (!registered) return 0;
    std::string_view text = parvela::fuzz::textOf(data, size);
    std::size_t lineBreak = text.find('\n');
    std::string address = appId + std::string(text.substr(0, lineBreak));

    platform::WeChatBridge::sendAuthRequest(
        "snsapi_userinfo", [](const auto&) {}, [](const auto&, const auto&) {});
    platform::WeChatBridge::sendShareRequest({"T", "https://site/page", platform::Bytes{0xff, 0xd8, 0xff}},
                                             platform::WeChatProtocol::Scene::Session, [](const auto&) {},
                                             [](const auto&, const auto&) {});
    platform::Bytes record;
    if (lineBreak != std::string_view::npos) record.assign(text.begin() + lineBreak + 1, text.end());
    platform::Pasteboard::general().setData(record, platform::WeChatProtocol::pasteboardType);
    if (auto url = platform::Url::fromString(address)) platform::WeChatBridge::handleOpenURL(*url);
    platform::RunLoop::main().advance(0);
    parvela::fuzz::forgetLogs();
    return 0;
}
