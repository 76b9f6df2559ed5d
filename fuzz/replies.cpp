// The server calls' reply handlers called directly with any body, as the HTTP client
// hands on an accepted reply: the user information and the version check.
#include <memory>

#include "core/PVNetWorkManager.h"
#include "fuzz/FuzzEnvironment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parvela::fuzz::prepare();
    platform::Bytes body = parvela::fuzz::bytesOf(data, size);
    auto& defaults = platform::UserDefaults::standard();
    // No device token: the registration that follows a user id sends nothing.
    defaults.removeObjectForKey("deviceToken");
    defaults.setObject(platform::Value(size % 2 ? "-1" : "1.0"), "compareVersion");
    PVNetWorkManager::userInfoReply(body);
    std::make_shared<PVNetWorkManager>()->versionReply(body);
    platform::RunLoop::main().advance(1);
    platform::Application::shared().reset();
    parvela::fuzz::forgetLogs();
    return 0;
}
