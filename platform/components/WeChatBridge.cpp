#include "platform/components/WeChatBridge.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/controllers/Application.h"

namespace platform {
namespace {

struct BridgeState {
    std::optional<std::string> appId;
    WeChatBridge::AuthSuccess authSuccess;
    WeChatBridge::AuthFailure authFailure;
    std::optional<WeChatProtocol::ShareMessage> shareMessage;
    WeChatBridge::ShareSuccess shareSuccess;
    WeChatBridge::ShareFailure shareFailure;
};

BridgeState& state() {
    static BridgeState bridge;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { WeChatBridge::reset(); });
    return bridge;
}

bool open(const std::string& address) {
    const std::optional<Url> url = Url::fromString(address);
    return url && Application::shared().openURL(*url);
}

void finishShare(const std::optional<Value::Dictionary>& record) {
    // Copies: a callback may start the next share, which replaces the stored ones.
    const auto message = state().shareMessage;
    const auto success = state().shareSuccess;
    const auto failure = state().shareFailure;
    if (!message) return;
    const std::optional<long> code = WeChatProtocol::resultCode(record);
    if (code == 0L) {
        if (success) success(*message);
        return;
    }
    // A return without a readable result is no success the application could rely on.
    const long errorCode = code.value_or(WeChatProtocol::unreadableResultCode);
    if (failure) failure(*message, Error(WeChatProtocol::shareErrorDomain, errorCode, "WeChat share failed"));
}

} // namespace

bool WeChatBridge::registerApp(const std::string& appId) {
    if (appId.empty()) return false;
    state().appId = appId;
    return true;
}

const std::optional<std::string>& WeChatBridge::registeredAppId() { return state().appId; }

bool WeChatBridge::isWeChatInstalled() {
    static const std::optional<Url> probe = Url::fromString("weixin://");
    return probe && Application::shared().canOpenURL(*probe);
}

bool WeChatBridge::sendAuthRequest(const std::string& scope, AuthSuccess success, AuthFailure failure) {
    BridgeState& bridge = state();
    if (!bridge.appId) return false;
    bridge.authSuccess = std::move(success);
    bridge.authFailure = std::move(failure);
    return open(WeChatProtocol::authorisationAddress(*bridge.appId, scope));
}

bool WeChatBridge::sendShareRequest(WeChatProtocol::ShareMessage message, WeChatProtocol::Scene scene,
                                    ShareSuccess success, ShareFailure failure) {
    BridgeState& bridge = state();
    if (!bridge.appId) return false;
    const auto bytes = WeChatProtocol::pasteboardBytes(*bridge.appId, WeChatProtocol::shareRecord(message, scene));
    if (!bytes) {
        NSLog("WeChat share not sent: the request cannot be written");
        return false;
    }
    bridge.shareMessage = std::move(message);
    bridge.shareSuccess = std::move(success);
    bridge.shareFailure = std::move(failure);
    Pasteboard::general().setData(*bytes, WeChatProtocol::pasteboardType);
    return open(WeChatProtocol::shareAddress(*bridge.appId));
}

bool WeChatBridge::handleOpenURL(const Url& url) {
    if (!url.scheme() || !WeChatProtocol::isReturnAddress(*url.scheme())) return false;
    const BridgeState& bridge = state();
    std::optional<Value::Dictionary> record;
    if (bridge.appId) {
        auto found = WeChatProtocol::recordFromPasteboard(
            Pasteboard::general().dataForPasteboardType(WeChatProtocol::pasteboardType), *bridge.appId);
        if (found) record = std::move(*found);
    }
    switch (WeChatProtocol::classifyReturn(url.absoluteString(), record)) {
    case WeChatProtocol::ReturnKind::Authorisation:
        if (const auto success = bridge.authSuccess) {
            success(url.query() ? WeChatProtocol::queryPieces(*url.query()) : std::map<std::string, std::string>());
        }
        break;
    case WeChatProtocol::ReturnKind::Payment:
        break;
    case WeChatProtocol::ReturnKind::FailedAuthorisation:
        if (const auto failure = bridge.authFailure) {
            const long code = WeChatProtocol::resultCode(record).value_or(WeChatProtocol::unreadableResultCode);
            failure(*record, Error(WeChatProtocol::authErrorDomain, code, "WeChat authorisation failed"));
        }
        break;
    case WeChatProtocol::ReturnKind::ShareResult:
        finishShare(record);
        break;
    }
    return true;
}

void WeChatBridge::reset() { state() = BridgeState{}; }

} // namespace platform
