#include "social/PVWeChatOAuth.h"

#include "core/Settings.h"
#include "platform/components/WeChatBridge.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/QueryEncoding.h"
#include "web/NVWebViewProvider.h"

namespace {

namespace QueryEncoding = platform::QueryEncoding;

// The body of a blocking GET as UTF-8 text, whatever the status; none when the address is
// no URL, the fetch fails or the body is not UTF-8.
std::optional<std::string> fetchText(const std::string& address) {
    const platform::HttpResult response = platform::HttpClient().sendSynchronously(platform::UrlRequest::withString(address));
    if (!response) return std::nullopt;
    std::string text(response->body().begin(), response->body().end());
    if (!platform::PercentEncoding::isValidUtf8(text)) return std::nullopt;
    return text;
}

// What a fetch step hands to the main thread: whether a reply came, and its JSON.
struct FetchedReply {
    bool arrived = false;
    std::optional<platform::Value> json;
};

// A reply parsed as JSON; no JSON for text that is not JSON. Parsed off the main thread,
// so that a huge reply costs the main thread nothing.
FetchedReply fetchJson(const std::string& address) {
    const std::optional<std::string> text = fetchText(address);
    if (!text) return {};
    return {true, platform::Value::fromJson(*text).asOptional()};
}

std::string textMember(const platform::Value& object, std::string_view key) {
    const platform::Value* member = object.find(key);
    return member && member->string() ? *member->string() : std::string();
}

std::string https(const std::string& pathAndQuery) { return "https://" + PVWeChatAPIHost() + pathAndQuery; }

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

void PVWeChatOAuth::weChatLoginHandle(const WebView& webView) {
    auto self = shared_from_this();
    platform::WeChatBridge::sendAuthRequest(
        "snsapi_userinfo",
        [self, webView](const std::map<std::string, std::string>& query) {
            const auto code = query.find("code");
            self->getWeChatToken(code == query.end() ? std::nullopt : std::optional(code->second), webView);
        },
        [](const platform::Value::Dictionary& record, const platform::Error& error) {
            platform::NSLog("微信登录失败:\n%@\n%@    %d", platform::Value(record), error, 22);
        });
}

void PVWeChatOAuth::getWeChatToken(const std::optional<std::string>& code, const WebView& webView) {
    const std::string address = https("/sns/oauth2/access_token?appid=" + PVWeChatAppID() + "&secret=" +
                                      PVWeChatAppSecret() + "&code=" + QueryEncoding::escapeEncodedComponent(code.value_or("")) +
                                      "&grant_type=authorization_code");
    auto self = shared_from_this();
    platform::BackgroundQueue::shared().async<FetchedReply>(
        [address] { return fetchJson(address); },
        [self, webView](FetchedReply reply) {
            if (!reply.arrived) return;
            // Text that is not JSON, and an array, count as an object without any member.
            const platform::Value object = reply.json && reply.json->isDictionary() ? *reply.json : platform::Value();
            if (object.find("errcode")) {
                platform::NSLog("微信授权出错,回调信息为:%@, %d", object, 41);
                return;
            }
            self->setAccess_token(textMember(object, "access_token"));
            self->setOpenId(textMember(object, "openid"));
            self->getWeChatUserInfo(self->access_token(), self->openId(), webView);
        });
}

void PVWeChatOAuth::getWeChatUserInfo(const std::string& accessToken, const std::string& openid,
                                      const WebView& webView) {
    const std::string address = https("/sns/userinfo?access_token=" + QueryEncoding::escapeComponent(accessToken) +
                                      "&openid=" + QueryEncoding::escapeComponent(openid));
    auto self = shared_from_this();
    platform::BackgroundQueue::shared().async<std::optional<std::string>>(
        [address]() -> std::optional<std::string> {
            const std::optional<std::string> text = fetchText(address);
            return text ? loginSuccessScript(*text) : std::nullopt;
        },
        [self, webView](std::optional<std::string> script) {
            if (!script) return;
            self->setHandleWechatJS(std::move(*script));
            if (webView) webView->evaluateJavaScript(self->handleWechatJS(), {});
        });
}

std::optional<std::string> PVWeChatOAuth::loginSuccessScript(const std::string& reply) {
    const auto json = platform::Value::fromJson(reply);
    if (!json) return std::nullopt;
    const auto text = json->toJson();
    if (!text) return std::nullopt;
    // The page parses the reply from a string: written as an object literal, a "__proto__"
    // key would set the prototype of the object the page receives instead of being data.
    auto literal = platform::Value(*text).toJson();
    if (!literal) return std::nullopt;
    // Valid JSON, but not valid script before ES2019: these two end a line inside a string.
    replaceAll(*literal, "\u2028", "\\u2028");
    replaceAll(*literal, "\u2029", "\\u2029");
    return "ParvelaJSBridge.wechatLoginSuccess(JSON.parse(" + *literal + "))";
}
