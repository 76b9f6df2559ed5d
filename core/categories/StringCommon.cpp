#include "core/categories/StringCommon.h"

#include <initializer_list>
#include <utility>

#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/StringContains.h"
#include "platform/foundation/UserDefaults.h"

namespace StringCommon {
namespace {

using TitleRow = std::pair<std::string, const char*>;

// The title of the first row whose text the address contains.
std::optional<std::string> firstTitle(const std::optional<std::string>& address, std::initializer_list<TitleRow> rows) {
    for (const auto& [text, title] : rows) {
        if (StringContains::myContainsString(address, text)) return std::string(title);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> navigationItemWithURL(const platform::UrlRequest&,
                                                 const std::optional<std::string>& fallbackTitle) {
    auto stored = platform::UserDefaults::standard().stringForKey(PVStoredSettings::titleIdentifier);
    auto title = firstTitle(stored, {
                                        {PVAccountSiteHost() + "/login", "登录"},
                                        {"_signup", "注册"},
                                        {"passwords/new", "找回密码"},
                                    });
    return title ? title : fallbackTitle;
}

std::optional<std::string> thirdPartyLoginItemWithURL(const platform::UrlRequest& request) {
    if (!request.url()) return std::nullopt;
    return firstTitle(request.url()->absoluteString(), {
                                                           {PVPassportLoginHost(), "盛大通行证登录"},
                                                           {PVAlipayLoginHost(), "支付宝登录"},
                                                           {"users/auth/qzone", "QQ登录"},
                                                           {"users/auth/weibo", "微博登录"},
                                                       });
}

} // namespace StringCommon
