#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/UrlRequest.h" // Bytes
#include "platform/foundation/Value.h"

namespace platform {

class Application;
class Url;
class Window;
struct LocalNotification;

// The platform's background-fetch results, numbered as the platform numbers them.
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

// The application's delegate: hears launching, the changes of state, URLs opened in the
// application, and notifications. Every call has a default that does nothing.
class ApplicationDelegate {
public:
    using FetchCompletionHandler = std::function<void(BackgroundFetchResult)>;

    virtual ~ApplicationDelegate() = default;

    // The window the main storyboard's initial controller is shown in (the application
    // sets it at launch when its property list names a main storyboard).
    const std::shared_ptr<Window>& window() const { return m_window; }
    void setWindow(std::shared_ptr<Window> window) { m_window = std::move(window); }

    virtual bool applicationDidFinishLaunchingWithOptions(Application&, const Value::Dictionary& /*launchOptions*/) {
        return true;
    }
    // Another application asks this one to open a URL.
    virtual bool applicationOpenURL(Application&, const Url&, const std::optional<std::string>& /*sourceApplication*/,
                                    const Value& /*annotation*/) {
        return false;
    }

    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}

    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const Bytes& /*token*/) {}
    // The plain form of a remote notification's arrival.
    virtual void applicationDidReceiveRemoteNotification(Application&, const Value::Dictionary& /*payload*/) {}
    // The form the application calls: by default it passes the notification to the plain
    // form and reports no data, so a delegate that answers both forms is called by this one.
    virtual void applicationDidReceiveRemoteNotificationFetchCompletionHandler(Application& application,
                                                                               const Value::Dictionary& payload,
                                                                               FetchCompletionHandler completion) {
        applicationDidReceiveRemoteNotification(application, payload);
        if (completion) completion(BackgroundFetchResult::NoData);
    }
    virtual void applicationDidReceiveLocalNotification(Application&, const LocalNotification&) {}

private:
    std::shared_ptr<Window> m_window;
};

} // namespace platform
