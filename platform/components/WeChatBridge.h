#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/components/WeChatProtocol.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"

namespace platform {

// The application's side of the WeChat app's URL-scheme protocol: requests go out by
// opening "weixin://" addresses (Application::openURL), share records on the general
// pasteboard; the WeChat app answers by opening the application's "wx..." address, which
// the application hands to handleOpenURL(). One sign-in request waits at a time, with a
// fresh random state that the WeChat app gives back: an answer is heard only while a
// request waits and only with its state, and the request is forgotten once answered; a
// new request replaces the one waiting. One pair of callbacks is kept for sharing; each
// new share replaces it, and it stays after it has run.
// Main thread only; the callbacks run inside handleOpenURL().
class WeChatBridge {
public:
    using AuthSuccess = std::function<void(const std::map<std::string, std::string>& query)>;
    // The WeChat app's record and an error in "weixin_auth" with the record's result.
    using AuthFailure = std::function<void(const Value::Dictionary& record, const Error& error)>;
    using ShareSuccess = std::function<void(const WeChatProtocol::ShareMessage& message)>;
    using ShareFailure = std::function<void(const WeChatProtocol::ShareMessage& message, const Error& error)>;

    // Requests need a registered application id; an empty one is refused.
    static bool registerApp(const std::string& appId);

    // Whether the system can open a "weixin://" address (on the desktop: an application is
    // registered as the handler of that scheme).
    static bool isWeChatInstalled();

    // Opens the authorisation request. Without a registered id nothing opens and neither
    // callback will run. Returns whether the address was opened.
    static bool sendAuthRequest(const std::string& scope, AuthSuccess success, AuthFailure failure);
    // Writes the share record to the pasteboard, then opens the share request. Without a
    // registered id nothing is written or opened and the callbacks are dropped.
    static bool sendShareRequest(WeChatProtocol::ShareMessage message, WeChatProtocol::Scene scene,
                                 ShareSuccess success, ShareFailure failure);

    // Runs the stored callbacks a return address calls for. False for an address that is
    // not WeChat's return (its scheme does not begin with "wx").
    static bool handleOpenURL(const Url& url);

    // Forgets the id and every stored callback (tests).
    static void reset();
};

} // namespace platform
