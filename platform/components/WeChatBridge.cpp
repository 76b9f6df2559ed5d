#include "platform/components/WeChatBridge.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/controllers/Application.h"

namespace platform {
namespace {

// The sign-in request waiting for its answer.
struct PendingAuth {
    std::string state;
    WeChatBridge::AuthSuccess success;
    WeChatBridge::AuthFailure failure;
};

struct BridgeState {
    std::optional<std::string> appId;
    std::optional<PendingAuth> auth;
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

// The waiting sign-in request when `answered` is its state, taken (one request, one
// answer); otherwise none, and one line says why.
std::optional<PendingAuth> takeAuth(const std::optional<std::string>& answered) {
    auto& pending = state().auth;
    if (!pending) {
        NSLog("WeChat sign-in answer ignored: no sign-in request is waiting");
        return std::nullopt;
    }
    if (answered != pending->state) {
        NSLog("WeChat sign-in answer ignored: it does not answer the request waiting");
        return std::nullopt;
    }
    return std::exchange(pending, std::nullopt);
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


bool WeChatBridge::isWeChatInstalled() {
    static const std::optional<Url> probe = Url::fromString("weixin://");
    return probe && Application::shared().canOpenURL(*probe);
}

bool WeChatBridge::sendAuthRequest(const std::string& scope, AuthSuccess success, AuthFailure failure) {
    BridgeState& bridge = state();
    if (!bridge.appId) return false;
    // A new request replaces the one waiting; only the new state will be heard.
    bridge.auth = PendingAuth{WeChatProtocol::freshState(), std::move(success), std::move(failure)};
    return open(WeChatProtocol::authorisationAddress(*bridge.appId, scope, bridge.auth->state));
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
    const auto awaited = bridge.auth ? std::optional(bridge.auth->state) : std::nullopt;
    switch (WeChatProtocol::classifyReturn(url.absoluteString(), record, awaited)) {
    case WeChatProtocol::ReturnKind::Authorisation: {
        const auto query = url.query() ? WeChatProtocol::queryPieces(*url.query()) : std::map<std::string, std::string>();
        const auto state = query.find("state");
        const auto auth = takeAuth(state == query.end() ? std::nullopt : std::optional(state->second));
        if (auth && auth->success) auth->success(query);
        break;
    }
    case WeChatProtocol::ReturnKind::Payment:
        break;
    case WeChatProtocol::ReturnKind::FailedAuthorisation: {
        const auto state = record->find("state");
        const bool hasState = state != record->end() && state->second.string();
        const auto auth = takeAuth(hasState ? std::optional(*state->second.string()) : std::nullopt);
        if (auth && auth->failure) {
            const long code = WeChatProtocol::resultCode(record).value_or(WeChatProtocol::unreadableResultCode);
            auth->failure(*record, Error(WeChatProtocol::authErrorDomain, code, "WeChat authorisation failed"));
        }
        break;
    }
    case WeChatProtocol::ReturnKind::ShareResult:
        finishShare(record);
        break;
    }
    return true;
}

void WeChatBridge::reset() { state() = BridgeState{}; }

} // namespace platform
