#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/components/PushClient.h"
#include "platform/ui/controllers/ApplicationDelegate.h"

// The application's delegate: start-up in its fixed order, URLs other applications open
// in this one (WeChat's returns), the badge on return to the foreground, and the device
// token and notifications of the push service. The window comes from the main storyboard.
class AppDelegate : public platform::ApplicationDelegate,
                    public platform::PushAliasCallbackTarget,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    bool applicationDidFinishLaunchingWithOptions(platform::Application& application,
                                                  const platform::Value::Dictionary& launchOptions) override;
    bool applicationOpenURL(platform::Application& application, const platform::Url& url,
                            const std::optional<std::string>& sourceApplication,
                            const platform::Value& annotation) override;
    void applicationWillEnterForeground(platform::Application& application) override;

    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                     const platform::Bytes& token) override;
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(platform::Application& application,
                                                                       const platform::Value::Dictionary& payload,
                                                                       FetchCompletionHandler completion) override;
    void applicationDidReceiveRemoteNotification(platform::Application& application,
                                                 const platform::Value::Dictionary& payload) override;
    void applicationDidReceiveLocalNotification(platform::Application& application,
                                                const platform::LocalNotification& notification) override;
    void localNotificationHandler(const platform::LocalNotification& notification);

    void changeAgent();
    void firstLaunchHandler();
    // Loads the view of the screen shown first and lets the web engine hand that load to
    // its processes, so that the page loads during the pause.
    void startFirstPage();
    void tagsAliasCallback(int resultCode, const std::set<std::string>& tags,
                           const std::optional<std::string>& alias) override;

    // The local-notification flag: true after start-up; each delivered local notification
    // flips it, and only a delivery that finds it false jumps.
    bool localNotficationFlag() const { return m_localNotficationFlag; }
    void setLocalNotficationFlag(bool flag) { m_localNotficationFlag = flag; }

    // The main thread's pause at start-up, before push registration.
    static constexpr double startUpPauseSeconds = 0.3;
    // Before it, the web engine's start of the first page goes out: what it queues at once
    // (each step within the quiet interval of the last), for at most the bound.
    static constexpr double firstPageQuietSeconds = 0.01;
    static constexpr double firstPageCatchUpSeconds = 0.05;
    // The identifier key under which the push client shows its own local notifications.
    static constexpr const char* localNotificationIdentifierKey = "identifierKey";

private:
    bool m_localNotficationFlag = false;
};

// Registers the delegate and the controller classes the main storyboard names, before
// the application is launched.
void registerApplicationClasses();
