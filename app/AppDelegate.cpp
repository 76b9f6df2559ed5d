#include "app/AppDelegate.h"

#include "core/CheckingVersion.h"
#include "core/PVLogin.h"
#include "core/PVNetWorkManager.h"
#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "platform/components/AnalyticsClient.h"
#include "platform/components/WeChatBridge.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ApplicationMain.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/StoryboardRegistry.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/web/UIWebView.h"
#include "platform/web/WebEngineView.h"
#include "screens/PVScreenClasses.h"
#include "shell/PVIntroduction.h"
#include "shell/PVMainTabBarController.h"
#include "shell/PVRemotePush.h"

using namespace platform;

bool AppDelegate::applicationDidFinishLaunchingWithOptions(Application&, const Value::Dictionary& launchOptions) {
    // The order matters: the user agent is in place before the tab screens make their web
    // views, the flag before the first notification, the window before the intro over it.
    changeAgent();
    WeChatBridge::registerApp(PVWeChatAppID());
    AnalyticsClient::startWithAppkey(PVAnalyticsAppKey(), 1, std::nullopt);
    startFirstPage();
    // The token is read from the keychain here, once, inside the pause (which counts from
    // before the read): a read costs D-Bus round trips that would otherwise fall on the
    // first API request. The keychain keeps it from then on.
    const double pauseBegan = RunLoop::main().now();
    PVLogin::readStoredToken();
    RunLoop::main().sleepFor(startUpPauseSeconds - (RunLoop::main().now() - pauseBegan));
    PVRemotePush::registerForRemoteNotification(launchOptions);
    m_localNotficationFlag = true;
    if (window()) window()->makeKeyAndVisible();
    firstLaunchHandler();
    return true;
}

void AppDelegate::changeAgent() {
    auto webView = std::make_shared<UIWebView>(Rect{});
    std::string userAgent = webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    userAgent += Log::format("Parvela/%@", {CheckingVersion::getCurrentVersion()});
    UserDefaults::standard().registerDefaults({{WebEngineView::userAgentDefaultsKey, userAgent}});
}

void AppDelegate::startFirstPage() {
    // The screen the window will show first makes its web view now: its page starts
    // loading (and its web process starting) during the pause, while the window is still
    // shown only after it.
    auto tabs = window() ? std::dynamic_pointer_cast<TabBarController>(window()->rootViewController()) : nullptr;
    auto shown = tabs ? tabs->selectedViewController() : nullptr;
    if (auto stack = std::dynamic_pointer_cast<NavigationController>(shown)) shown = stack->topViewController();
    if (shown) shown->view();
    // The engine hands a started web process its first messages from the main loop, in a
    // burst of a few milliseconds: they go out now, so that the process starts up during
    // the pause rather than after it. The system's own queued work waits, as the start-up
    // steps order it.
    RunLoop::main().letOuterLoopCatchUp(firstPageQuietSeconds, firstPageCatchUpSeconds);
}

void AppDelegate::firstLaunchHandler() {
    if (!PVLogin::isFirstLaunch()) return;
    auto& defaults = UserDefaults::standard();
    PVLogin::seedFirstLaunch();
    defaults.setObject(Value("false"), PVStoredSettings::logoutFlag);
    defaults.synchronize();
    ObjectCommon::saveToUserDefaultsWithValue(Value(""), PVStoredSettings::userIdentifier);
    auto version = CheckingVersion::getCurrentVersion();
    ObjectCommon::saveToUserDefaultsWithValue(version ? std::optional<Value>(*version) : std::nullopt,
                                              PVStoredSettings::compareVersion);
    PushClient::shared().setTags(std::nullopt, defaults.stringForKey(PVStoredSettings::userIdentifier),
                                 shared_from_this());
    PVIntroduction::showIntroPage();
}

void AppDelegate::tagsAliasCallback(int, const std::set<std::string>&, const std::optional<std::string>&) {}

bool AppDelegate::applicationOpenURL(Application&, const Url& url, const std::optional<std::string>&, const Value&) {
    // Whatever the bridge made of it, the address was taken.
    WeChatBridge::handleOpenURL(url);
    return true;
}

void AppDelegate::applicationWillEnterForeground(Application& application) {
    application.setApplicationIconBadgeNumber(0);
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const Bytes& token) {
    NSLog("device Token:%@", Value(token));
    ObjectCommon::saveToUserDefaultsWithValue(Value(token), PVStoredSettings::deviceToken);
    PushClient::shared().registerDeviceToken(token);
    // Reads the token just saved.
    PVNetWorkManager::sendDeviceTokenAndUserIDToClient();
}

void AppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(Application&,
                                                                                const Value::Dictionary& payload,
                                                                                FetchCompletionHandler completion) {
    PVRemotePush::checkAppState(payload);
    PushClient::shared().handleRemoteNotification(payload);
    if (completion) completion(BackgroundFetchResult::NewData);
}

void AppDelegate::applicationDidReceiveRemoteNotification(Application&, const Value::Dictionary& payload) {
    PushClient::shared().handleRemoteNotification(payload);
}

void AppDelegate::applicationDidReceiveLocalNotification(Application&, const LocalNotification& notification) {
    localNotificationHandler(notification);
    PushClient::shared().showLocalNotificationAtFront(notification, localNotificationIdentifierKey);
}

void AppDelegate::localNotificationHandler(const LocalNotification& notification) {
    if (m_localNotficationFlag) {
        m_localNotficationFlag = false;
        return;
    }
    std::make_shared<PVRemotePush>()->pushJumpHandler(notification.userInfo);
    m_localNotficationFlag = true;
}

void registerApplicationClasses() {
    PVScreenClasses::registerAll();
    ApplicationDelegateRegistry::shared().registerClass<AppDelegate>("AppDelegate");
    StoryboardRegistry::shared().registerClass<PVMainTabBarController>("PVMainTabBarController");
}
