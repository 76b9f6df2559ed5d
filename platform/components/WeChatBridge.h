#pragma once
// LOCAL STUB (not committed) until social lands.
#include <optional>
#include <string>
#include "platform/foundation/Url.h"
namespace platform {
class WeChatBridge {
public:
    static bool registerApp(const std::string& appId) { id() = appId; return true; }
    static const std::optional<std::string>& registeredAppId() { return id(); }
    static bool handleOpenURL(const Url& url) { return url.scheme() && url.scheme()->starts_with("wx"); }
    static std::optional<std::string>& id() { static std::optional<std::string> v; return v; }
};
}
