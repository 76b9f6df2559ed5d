/*
 * Links push notifications to navigation. registerForRemoteNotification asks for badge, sound and
 * alert and sets up the client. checkAppState sends a payload straight to pushJumpHandler when the
 * application is not active, and otherwise schedules a local notification that carries it.
 * pushJumpHandler reads the payload through linkText and tabIndex. It then opens an address
 * outside, pushes a page onto the selected tab's stack, or selects a tab. pushNotification ties
 * six status notifications to their logging handlers by position, until removePushNotification
 * clears them.
 */
#include "shell/PVRemotePush.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/Settings.h"
#include "core/categories/StringContains.h"
#include "platform/components/PushClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Url.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/Window.h"
#include "routing/PVRouteScreens.h"

using namespace platform;

namespace {

// Must stay in the same order as the handlers array in pushNotification, because entry i is
// observed with handler i.
constexpr const char* observedNames[] = {
    PushClientNotification::networkDidSetup,  PushClientNotification::networkDidClose,
    PushClientNotification::networkDidRegister, PushClientNotification::networkDidLogin,
    PushClientNotification::networkDidReceiveMessage, PushClientNotification::serviceError,
};

// The time of day in the platform's medium style, as a log line shows it.
std::string mediumTimeOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    // The result is eight characters plus the terminator, for example "14:05:09", well within 32
    // bytes.
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// An entry of the user info; absent entries log as "(null)".
std::optional<Value> userInfoEntry(const Notification& notification, const char* key) {
    const Value* value = notification.userInfo.find(key);
    return value ? std::optional<Value>(*value) : std::nullopt;
}

bool isHttpAddress(const std::string& link) {
    auto url = Url::fromString(link);
    return url && url->scheme() && (*url->scheme() == "http" || *url->scheme() == "https");
}

} // namespace

void PVRemotePush::registerForRemoteNotification(const Payload& launchOptions) {
    auto& client = PushClient::shared();
    client.registerForRemoteNotificationTypes(UserNotificationType::Badge | UserNotificationType::Sound |
                                              UserNotificationType::Alert);
    client.setupWithOption(launchOptions);
}

void PVRemotePush::checkAppState(const Payload& payload) {
    auto& application = Application::shared();
    if (application.applicationState() != ApplicationState::Active) {
        // When the application is not active, this jumps at once, using a handler made for this
        // call only.
        std::make_shared<PVRemotePush>()->pushJumpHandler(payload);
        return;
    }
    LocalNotification notification;
    notification.userInfo = payload;
    notification.soundName = LocalNotification::defaultSoundName;
    notification.alertBody = alertBody(payload);
    // The fire date is the current second, so the local notification is due at once.
    notification.fireDate = Date{static_cast<double>(std::time(nullptr))};
    application.scheduleLocalNotification(std::move(notification));
}

void PVRemotePush::pushJumpHandler(const Payload& payload) {
    Window* keyWindow = Application::shared().keyWindow();
    // Only a tab bar controller as the key window's root is accepted; any other root stops here.
    auto root = keyWindow ? std::dynamic_pointer_cast<TabBarController>(keyWindow->rootViewController()) : nullptr;
    if (!root) {
        // Another window is in front: there is no tab to open anything in.
        NSLog("%@   %s    %d", "push jump without the tab bar as the key window's root", __func__, __LINE__);
        return;
    }
    // A "link" wins over a "tab": when both keys are present, only the link is acted on.
    if (auto link = payload.find("link"); link != payload.end()) {
        auto text = linkText(link->second);
        if (!text) {
            NSLog("%@   %s    %d", "push link that is no address", __func__, __LINE__);
            return;
        }
        // Hosts are matched as substrings anywhere in the text, and the beta host is tested before
        // the store host.
        if (StringContains::myContainsString(*text, PVBetaDistributionHost())) {
            // Only web addresses leave the application: the desktop would hand any other
            // scheme (a local file, say) to whatever program claims it.
            if (isHttpAddress(*text)) {
                if (auto url = Url::fromString(*text)) Application::shared().openURL(*url);
            } else {
                NSLog("%@   %s    %d", "push link to the beta site that is no web address", __func__, __LINE__);
            }
        } else if (StringContains::myContainsString(*text, PVAppStoreWebHost())) {
            std::string rest = text->substr(text->find("://") + 3);
            rest = rest.substr(0, rest.find("://"));
            if (auto url = Url::fromString("itms-apps://" + rest)) Application::shared().openURL(*url);
        } else if (!isHttpAddress(*text)) {
            // A pushed page shows whatever it loads: a local file, say, would be shown.
            NSLog("%@   %s    %d", "push link that is no web address: ignored", __func__, __LINE__);
        } else {
            // The page goes onto the selected tab's own stack, so the tab shown does not change.
            auto navigation = std::dynamic_pointer_cast<NavigationController>(root->selectedViewController());
            auto storyboard = root->storyboard();
            auto page = storyboard ? storyboard->instantiateViewControllerWithIdentifier("cateExtension") : nullptr;
            auto pushedPage = std::dynamic_pointer_cast<PVPushedPageScreen>(page);
            if (!navigation || !pushedPage) {
                NSLog("%@   %s    %d", "push link without a stack to push onto", __func__, __LINE__);
                return;
            }
            // The tab bar stays hidden while this page is on top.
            page->setHidesBottomBarWhenPushed(true);
            pushedPage->setLoadHTML(*text);
            navigation->pushViewController(page, platform::Animated::Yes);
        }
        return;
    }
    if (auto tab = payload.find("tab"); tab != payload.end()) {
        auto index = tabIndex(tab->second);
        if (!index) {
            NSLog("%@   %s    %d", "push tab that is no tab", __func__, __LINE__);
            return;
        }
        // tabIndex has already limited this value to 0 through 3.
        root->setSelectedIndex(*index);
    }
}

std::optional<std::size_t> PVRemotePush::tabIndex(const Value& tab) {
    std::optional<double> number;
    // Integers, reals and digit strings all become one double; any other kind leaves the number
    // empty and is refused below.
    if (tab.integer()) {
        number = static_cast<double>(*tab.integer());
    } else if (tab.real()) {
        number = *tab.real();
    } else if (const std::string* text = tab.string()) {
        // Allowing at most three digits and nothing else keeps stod away from signs, spaces and
        // exponents: "02" gives 2, while "-1", "1e0" and "" give none.
        if (text->empty() || text->size() > 3 ||
            !std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        number = std::stod(*text);
    }
    // The value must be whole and from 0 to tabCount - 1: 2.0 gives 2, while 2.5 and 4 give none.
    if (!number || *number != std::floor(*number) || *number < 0 || *number >= tabCount) return std::nullopt;
    return static_cast<std::size_t>(*number);
}

std::optional<std::string> PVRemotePush::linkText(const Value& link) {
    const std::string* text = link.string();
    // Only text holding "://" passes, which the store branch of pushJumpHandler relies on;
    // "example.com" gives none.
    if (!text || text->find("://") == std::string::npos) return std::nullopt;
    return *text;
}

std::optional<std::string> PVRemotePush::alertBody(const Payload& payload) {
    auto aps = payload.find("aps");
    // A missing "aps" or "alert" gives no body, as does an alert that is neither text nor a
    // dictionary with "body" text.
    const Value* alert = aps != payload.end() ? aps->second.find("alert") : nullptr;
    if (!alert) return std::nullopt;
    if (alert->string()) return *alert->string();
    if (const Value* body = alert->find("body"); body && body->string()) return *body->string();
    return std::nullopt;
}

void PVRemotePush::pushNotification() {
    auto& center = NotificationCenter::defaultCenter();
    using Handler = void (PVRemotePush::*)(const Notification&);
    constexpr Handler handlers[] = {
        &PVRemotePush::networkDidSetup,  &PVRemotePush::networkDidClose,
        &PVRemotePush::networkDidRegister, &PVRemotePush::networkDidLogin,
        &PVRemotePush::networkDidReceiveMessage, &PVRemotePush::serviceError,
    };
    // Index i joins observedNames[i] to handlers[i].
    for (std::size_t index = 0; index < std::size(handlers); ++index) {
        // The registrations end with this object, so the handlers never outlive it.
        m_observations.push_back(center.addObserver(observedNames[index],
                                                    [this, handler = handlers[index]](const Notification& notification) {
                                                        (this->*handler)(notification);
                                                    }));
    }
}

void PVRemotePush::removePushNotification() {
    // Clearing the list ends every registration; a second call finds nothing left to clear.
    m_observations.clear();
}

void PVRemotePush::networkDidSetup(const Notification&) { NSLog("已连接"); }

void PVRemotePush::networkDidClose(const Notification&) { NSLog("未连接"); }

void PVRemotePush::networkDidRegister(const Notification& notification) {
    NSLog("%@", notification.userInfo);
    NSLog("已注册");
}

void PVRemotePush::networkDidLogin(const Notification&) {
    NSLog("已登录");
    // Logs only that an ID exists, not the ID itself.
    if (PushClient::shared().registrationID()) NSLog("get RegistrationID");
}

void PVRemotePush::networkDidReceiveMessage(const Notification& notification) {
    NSLog("收到自定义消息:%@\ntitle:%@\ncontent:%@\nextra:%@\n", mediumTimeOfDay(),
          userInfoEntry(notification, "title"), userInfoEntry(notification, "content"),
          userInfoEntry(notification, "extras"));
}

void PVRemotePush::serviceError(const Notification& notification) {
    NSLog("推送的错误:%@", userInfoEntry(notification, "error"));
}
