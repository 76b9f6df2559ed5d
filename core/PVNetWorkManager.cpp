#include "core/PVNetWorkManager.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <ctime>

#include "core/CheckingVersion.h"
#include "core/PVAlertShow.h"
#include "core/PVNet.h"
#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "core/categories/StringSeparated.h"
#include "platform/components/PullToRefreshHeader.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/UrlError.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/drawing/Screen.h"

namespace {

std::optional<platform::Value> parseJson(const platform::Bytes& body) {
    return platform::Value::fromJson(std::string(body.begin(), body.end())).asOptional();
}

// A usable user identifier: a number, or text that is not empty.
bool isUserIdentifier(const platform::Value* id) {
    return id && (id->integer() || id->real() || (id->string() && !id->string()->empty()));
}

std::string currentDateText() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

// A reply holding a value the settings store cannot keep (text with a NUL byte).
platform::Error badReply() { return platform::urlError(platform::UrlErrorCode::badServerResponse); }

// Whether the reply's "latest" reads as a version: a number, or text that begins with a
// decimal number. A reply without one announces nothing and must change nothing.
bool isReadableVersion(const platform::Value* latest) {
    if (!latest) return false;
    if (latest->integer() || latest->real()) return true;
    const std::string* text = latest->string();
    if (!text) return false;
    std::string_view rest = *text;
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    return !rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()));
}

void logVersionCheckFailure(const char* function, int line, const platform::Error& error) {
    platform::NSLog("返回错误的时间:%@", currentDateText());
    platform::NSLog("%s   ,   %d  , %@", function, line, error);
}

} // namespace

void PVNetWorkManager::getUserInfoWithToken(const platform::Url&) {
    PVNet::shareNetWork().requestJSONDataWithPath(
        PVAPIBase() + "users/info.json", std::nullopt, PVNet::methodGET,
        [](const std::optional<platform::Value>& reply) { userInfoReply(reply); },
        [function = __func__](const platform::Error& error) {
            platform::NSLog("%@   %s    %d", error, function, __LINE__);
        });
}

void PVNetWorkManager::userInfoReply(const platform::Bytes& body) { userInfoReply(parseJson(body)); }

void PVNetWorkManager::userInfoReply(const std::optional<platform::Value>& json) {
    // Logged under the name of the call it answers.
    constexpr const char* function = "getUserInfoWithToken";
    platform::NSLog("userInfo:%@", json);
    const platform::Value* id = json ? json->find("id") : nullptr;
    if (!isUserIdentifier(id)) {
        // Registering the device under a made-up identifier would be worse than keeping the
        // one stored: the reply is dropped like a failed call.
        platform::NSLog("%@   %s    %d", "user information without an identifier", function, __LINE__);
        return;
    }
    if (!ObjectCommon::saveToUserDefaultsWithValue(*id, PVStoredSettings::userIdentifier)) {
        // Going on would announce the previous user's identifier as this one's.
        platform::NSLog("%@   %s    %d", badReply(), function, __LINE__);
        return;
    }
    auto stored = platform::UserDefaults::standard().objectForKey(PVStoredSettings::userIdentifier);
    std::string alias = stored ? stored->description() : std::string();
    platform::PushClient::shared().setTags(std::nullopt, alias, std::make_shared<PVNetWorkManager>());
    sendDeviceTokenAndUserIDToClient();
}

void PVNetWorkManager::sendDeviceTokenAndUserIDToClient() {
    auto& defaults = platform::UserDefaults::standard();
    auto deviceToken = defaults.objectForKey(PVStoredSettings::deviceToken);
    auto userIdentifier = defaults.objectForKey(PVStoredSettings::userIdentifier);
    platform::NSLog("推送标识：%@", userIdentifier);
    std::optional<std::string> token;
    if (deviceToken) token = StringSeparated::getDeviceToken(deviceToken->description());
    if (!token) {
        // Nothing to register before the platform has given a device token; the token's
        // arrival triggers the registration again.
        platform::NSLog("%s   ,   %d  , %@", __func__, __LINE__, "no device token stored yet");
        return;
    }
    platform::Value::Dictionary parameters{
        {"token", *token},
        {"user_id", userIdentifier.value_or(platform::Value(""))},
    };
    PVNet::shareNetWork().requestJSONDataWithPath(
        PVAPIBase() + "/devices/ios", parameters, PVNet::methodPOST, [](const std::optional<platform::Value>&) {},
        [function = __func__](const platform::Error& error) {
            platform::NSLog("%s   ,   %d  , %@", function, __LINE__, error);
        });
}

void PVNetWorkManager::compareVersionWithSever() {
    platform::Value::Dictionary parameters{{"version", CheckingVersion::getCurrentVersion().value_or("")}};
    PVNet::shareNetWork().requestJSONDataWithPath(
        PVAPIBase() + "/apps/ios/check_version", parameters, PVNet::methodGET,
        [self = shared_from_this()](const std::optional<platform::Value>& reply) { self->versionReply(reply); },
        [function = __func__](const platform::Error& error) { logVersionCheckFailure(function, __LINE__, error); });
}

void PVNetWorkManager::versionReply(const platform::Bytes& body) { versionReply(parseJson(body)); }

void PVNetWorkManager::versionReply(const std::optional<platform::Value>& json) {
    // Judged before anything is stored: a reply that announces no version changes nothing.
    if (!isReadableVersion(json ? json->find("latest") : nullptr)) {
        platform::NSLog("%s   ,   %d  , %@", "compareVersionWithSever", __LINE__,
                        "version reply without a readable \"latest\": nothing changed");
        return;
    }
    const platform::Value* link = json->find("download_url");
    // Only text is an address the store jump can open.
    std::optional<platform::Value> storeLink;
    if (link && link->string()) storeLink = *link;
    if (!ObjectCommon::saveToUserDefaultsWithValue(storeLink, PVStoredSettings::appStoreLink)) {
        logVersionCheckFailure("compareVersionWithSever", __LINE__, badReply());
        return;
    }
    compareMethodWithJSON(json);
}

void PVNetWorkManager::compareMethodWithJSON(const std::optional<platform::Value>& json) {
    const platform::Value* latest = json ? json->find("latest") : nullptr;
    // A reply that announces no version announces no update, and stores nothing.
    if (!isReadableVersion(latest)) return;
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.objectForKey(PVStoredSettings::compareVersion)) {
        std::optional<platform::Value> current;
        if (auto version = CheckingVersion::getCurrentVersion()) current = platform::Value(*version);
        ObjectCommon::saveToUserDefaultsWithValue(current, PVStoredSettings::compareVersion);
    }
    auto stored = defaults.objectForKey(PVStoredSettings::compareVersion);
    if (!(latest->floatValue() > (stored ? stored->floatValue() : 0.0f))) return;

    const platform::Value* text = json->find("text");
    std::optional<platform::Value> message;
    if (text && text->string()) {
        if (auto decoded = platform::PercentEncoding::decode(*text->string())) message = platform::Value(*decoded);
    }
    const platform::Value* mustUpdate = json->find("must_update");
    bool forced = mustUpdate && mustUpdate->integerValue() != 0;
    // A value that cannot be stored makes the reply a bad one, which changes nothing:
    // showing the alert anyway would show the previous message, or bring the optional
    // alert back at every check.
    using platform::UserDefaults;
    if ((message && !UserDefaults::canStore(*message)) || (!forced && !UserDefaults::canStore(*latest))) {
        logVersionCheckFailure(__func__, __LINE__, badReply());
        return;
    }
    // The alerts take the message from the stored "alertMessage", not as an argument: that
    // is the one way it reaches them.
    ObjectCommon::saveToUserDefaultsWithValue(message, PVStoredSettings::alertMessage);
    if (forced) {
        // The stored version stays, so the same reply brings the forced alert back.
        std::make_shared<PVAlertShow>()->mustUpdateVersionAlert();
    } else {
        std::make_shared<PVAlertShow>()->shouldUpdateVersionAlert();
        ObjectCommon::saveToUserDefaultsWithValue(*latest, PVStoredSettings::compareVersion);
    }
}

void PVNetWorkManager::tagsAliasCallback(int resultCode, const std::set<std::string>& tags,
                                         const std::optional<std::string>& alias) {
    platform::Value::Array tagValues(tags.begin(), tags.end());
    platform::NSLog("rescode: %d, \ntags: %@, \nalias: %@\n", resultCode, platform::Value(tagValues), alias);
}

void PVNetWorkManager::monitoringNetWorkState(const std::shared_ptr<platform::View>& view,
                                              const std::shared_ptr<platform::View>&,
                                              const std::shared_ptr<PVRefreshableView>& webView) {
    auto self = shared_from_this();
    // The handlers stay installed until the next check replaces them: they must not keep
    // a closed screen's views (and its web view's web process) alive until then.
    std::weak_ptr<platform::View> weakView = view;
    std::weak_ptr<PVRefreshableView> weakWebView = webView;
    PVNet::shareNetWork().networkStatusWithnetworkStatusNotReachable(
        [self, weakView, weakWebView] {
            if (!self->m_netView) self->layoutLabel(weakView.lock());
            platform::NotificationCenter::defaultCenter().post(displayEmptyTemplateName, self.get());
            self->endRefreshState(weakWebView.lock());
        },
        [self, weakView] {
            platform::NotificationCenter::defaultCenter().post(hideEmptyTemplateName, self.get());
            self->isRemoveFromSuperView(weakView.lock());
        });
}

void PVNetWorkManager::layoutLabel(const std::shared_ptr<platform::View>& view) {
    // Placed by the screen's size, not the host view's.
    platform::Size screen = platform::Screen::main().bounds().size;
    auto banner = std::make_shared<platform::View>(
        platform::Rect{screen.width / 2 - 125, screen.height / 2 - 45, 250, 90});
    banner->setBackgroundColor(platform::Color::black());
    banner->setAlpha(0.7);
    banner->layer().setCornerRadius(15);
    banner->layer().setMasksToBounds(true);
    m_netView = banner;
    if (view) view->addSubview(banner);

    double width = banner->frame().size.width;
    auto icon = std::make_shared<platform::ImageView>(platform::Rect{width / 2 - 16, 10, 32, 32});
    icon->setImage(platform::Image::named("iconfont-remind-error"));
    banner->addSubview(icon);
    auto label = std::make_shared<platform::Label>(platform::Rect{0, 52, width, 32});
    label->setText("似乎已断开与互联网的连接。");
    label->setTextColor(platform::Color::white());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::boldSystemFont(17));
    banner->addSubview(label);

    // Not cancelled when the network comes back: removing a removed banner does nothing.
    platform::RunLoop::main().postAfter(bannerSeconds, [self = shared_from_this(), view] {
        self->isRemoveFromSuperView(view);
    });
}

void PVNetWorkManager::isRemoveFromSuperView(const std::shared_ptr<platform::View>&) {
    // The banner goes whatever kind of view hosts it: one that stayed because its host is
    // of another class would block the page for good.
    if (m_netView) m_netView->removeFromSuperview();
}

void PVNetWorkManager::endRefreshState(const std::shared_ptr<PVRefreshableView>& webView) {
    if (!webView || !webView->scrollView()) return;
    auto header = platform::PullToRefreshHeader::of(*webView->scrollView());
    if (header && header->isRefreshing()) header->endRefreshing();
}
