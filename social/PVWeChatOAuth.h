#pragma once

#include <memory>
#include <optional>
#include <string>

class NVWebViewProvider;

// The WeChat sign-in on behalf of a page: asks the WeChat app for an authorisation code,
// exchanges it for a token and the openid at the WeChat web API, fetches the profile and
// hands it to the page as "ParvelaJSBridge.wechatLoginSuccess(JSON.parse(<profile JSON as a string>))".
//
// Made with std::make_shared; whoever starts it may let go at once: the bridge's stored
// success callback and each pending step hold the flow and its web view until they have
// run. The two fetches run on the background queue; everything else on the main thread.
class PVWeChatOAuth : public std::enable_shared_from_this<PVWeChatOAuth> {
public:
    using WebView = std::shared_ptr<NVWebViewProvider>;

    void weChatLoginHandle(const WebView& webView);
    // The code is query text as the return address carried it: its escapes go into the
    // token address as they came, anything else that would end the value is escaped
    // (absent: empty).
    void getWeChatToken(const std::optional<std::string>& code, const WebView& webView);
    void getWeChatUserInfo(const std::string& accessToken, const std::string& openid, const WebView& webView);

    const std::string& access_token() const { return m_accessToken; }
    void setAccess_token(std::string value) { m_accessToken = std::move(value); }
    const std::string& openId() const { return m_openId; }
    void setOpenId(std::string value) { m_openId = std::move(value); }
    const std::string& handleWechatJS() const { return m_handleWechatJS; }
    void setHandleWechatJS(std::string value) { m_handleWechatJS = std::move(value); }

    // The page call for a user-information reply: its JSON written back compactly, handed
    // to the page as a string literal (U+2028 and U+2029 escaped) that the page parses
    // with JSON.parse, so that the reply forms no other script and its keys stay data.
    // nullopt when the reply is not JSON.
    static std::optional<std::string> loginSuccessScript(const std::string& reply);

private:
    std::string m_accessToken;
    std::string m_openId;
    std::string m_handleWechatJS;
};
