#include "core/PVNetWorkManager.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <ctime>

#include "core/CheckingVersion.h"
#include "core/PVAlertShow.h"
#include "core/PVNet.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "core/categories/StringSeparated.h"
#include "platform/components/PullToRefreshHeader.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/drawing/Screen.h"

namespace {

std::optional<platform::Value> parseJson(const platform::Bytes& body) {
    return platform::Value::fromJson(std::string(body.begin(), body.end()));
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

} // namespace

void PVNetWorkManager::getUserInfoWithToken(const platform::Url&) {
    PVNet::shareNetWork().requestJSONDataWithPath(
        PVAPIBase() + "users/info.json", std::nullopt, PVNet::methodGET,
        [function = __func__](const platform::Bytes& body) {
            auto json = parseJson(body);
            platform::NSLog("userInfo:%@", json);
            const platform::Value* id = json ? json->find("id") : nullptr;
            if (!isUserIdentifier(id)) {
                // Registering the device under a made-up identifier would be worse than
                // keeping the one stored: the reply is dropped like a failed call.
                platform::NSLog("%@   %s    %d", "user information without an identifier", function, __LINE__);
                return;
            }
            ObjectCommon::saveToUserDefaultsWithValue(*id, "userIdentifier");
            auto stored = platform::UserDefaults::standard().objectForKey("userIdentifier");
            std::string alias = stored ? stored->description() : std::string();
            platform::PushClient::shared().setTags(std::nullopt, alias, std::make_shared<PVNetWorkManager>());
            sendDeviceTokenAndUserIDToClient();
        },
        [function = __func__](const platform::Error& error) {
            platform::NSLog("%@   %s    %d", error, function, __LINE__);
        });
}

void PVNetWorkManager::sendDeviceTokenAndUserIDToClient() {
    auto& defaults = platform::UserDefaults::standard();
    auto deviceToken = defaults.objectForKey("deviceToken");
    auto userIdentifier = defaults.objectForKey("userIdentifier");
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
        PVAPIBase() + "/devices/ios", parameters, PVNet::methodPOST, [](const platform::Bytes&) {},
        [function = __func__](const platform::Error& error) {
            platform::NSLog("%s   ,   %d  , %@", function, __LINE__, error);
        });
}

void PVNetWorkManager::compareVersionWithSever() {
    platform::Value::Dictionary parameters{{"version", CheckingVersion::getCurrentVersion().value_or("")}};
    PVNet::shareNetWork().requestJSONDataWithPath(
        PVAPIBase() + "/apps/ios/check_version", parameters, PVNet::methodGET,
        [self = shared_from_this()](const platform::Bytes& body) {
            auto json = parseJson(body);
            const platform::Value* link = json ? json->find("download_url") : nullptr;
            // Only text is an address the store jump can open.
            std::optional<platform::Value> storeLink;
            if (link && link->string()) storeLink = *link;
            ObjectCommon::saveToUserDefaultsWithValue(storeLink, "ParvelaAppStoreLink");
            self->compareMethodWithJSON(json);
        },
        [function = __func__](const platform::Error& error) {
            platform::NSLog("返回错误的时间:%@", currentDateText());
            platform::NSLog("%s   ,   %d  , %@", function, __LINE__, error);
        });
}

void PVNetWorkManager::compareMethodWithJSON(const std::optional<platform::Value>& json) {
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.objectForKey("compareVersion")) {
        std::optional<platform::Value> current;
        if (auto version = CheckingVersion::getCurrentVersion()) current = platform::Value(*version);
        ObjectCommon::saveToUserDefaultsWithValue(current, "compareVersion");
    }
    const platform::Value* latest = json ? json->find("latest") : nullptr;
    auto stored = defaults.objectForKey("compareVersion");
    if (!(floatValue(latest) > floatValue(stored ? &*stored : nullptr))) return;

    const platform::Value* text = json->find("text");
    std::optional<platform::Value> message;
    if (text && text->string()) {
        if (auto decoded = platform::PercentEncoding::decode(*text->string())) message = platform::Value(*decoded);
    }
    ObjectCommon::saveToUserDefaultsWithValue(message, "alertMessage");

    if (integerValue(json->find("must_update")) != 0) {
        // The stored version stays, so the same reply brings the forced alert back.
        std::make_shared<PVAlertShow>()->mustUpdateVersionAlert();
    } else {
        std::make_shared<PVAlertShow>()->shouldUpdateVersionAlert();
        ObjectCommon::saveToUserDefaultsWithValue(*latest, "compareVersion");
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
            platform::NotificationCenter::defaultCenter().post("displayEmptyTemplate", self.get());
            self->endRefreshState(weakWebView.lock());
        },
        [self, weakView] {
            platform::NotificationCenter::defaultCenter().post("hideEmptyTemplate", self.get());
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

float PVNetWorkManager::floatValue(const platform::Value* value) {
    if (!value) return 0;
    if (const auto* text = value->string()) {
        // The leading decimal number, whatever the process's locale says of commas.
        std::string_view rest = *text;
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
        float number = 0;
        auto result = std::from_chars(rest.data(), rest.data() + rest.size(), number, std::chars_format::fixed);
        return result.ec == std::errc() ? number : 0;
    }
    return static_cast<float>(value->numberValue().value_or(0));
}

long PVNetWorkManager::integerValue(const platform::Value* value) {
    if (!value) return 0;
    if (const auto* text = value->string()) return std::strtol(text->c_str(), nullptr, 10);
    return static_cast<long>(value->numberValue().value_or(0));
}
