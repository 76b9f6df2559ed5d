#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controllers/ApplicationDelegate.h"
#include "platform/ui/controllers/LocalNotification.h"

namespace platform {

class Window;

enum class ApplicationState { Active, Inactive, Background };

// The kinds of user notification the application asks permission for (combinable).
enum class UserNotificationType : unsigned { None = 0, Badge = 1 << 0, Sound = 1 << 1, Alert = 1 << 2 };
constexpr UserNotificationType operator|(UserNotificationType a, UserNotificationType b) {
    return static_cast<UserNotificationType>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The running application: its state, its delegate and windows, URL opening, the icon
// badge and notifications. One object for the process (never destroyed, like the
// platform's); tests start from reset().
class Application {
public:
    using UrlTest = std::function<bool(const Url&)>;
    using NotificationPresenter = std::function<void(const LocalNotification&)>;

    static Application& shared();

    // The launch option that carries the remote notification the application was started with.
    static constexpr const char* launchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

    // Start-up as the platform's main does it: keeps the delegate; when the bundle's
    // property list names a main storyboard ("UIMainStoryboardFile"), shows its initial
    // controller in a new window that it gives the delegate; asks the delegate to finish
    // launching; shows that window if the delegate did not; becomes active.
    void launch(std::shared_ptr<ApplicationDelegate> delegate, const Value::Dictionary& launchOptions = {});

    // Held for the life of the process.
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }

    // Active until launch() or a change says otherwise.
    ApplicationState applicationState() const { return m_state; }
    // Moves to `state` one step at a time along active, inactive, background, telling
    // the delegate of each step (resign active, enter background; enter foreground,
    // become active).
    void setApplicationState(ApplicationState state);
    // Tells the delegate the application ends.
    void terminate();

    // Not owned: windows belong to their makers and leave this list when destroyed.
    Window* keyWindow() const;
    const std::vector<Window*>& windows() const;

    // Opening URLs outside the application goes through the opener (the desktop's, or a
    // test's); without one nothing opens and the answer is false.
    bool openURL(const Url& url);
    void setURLOpener(UrlTest opener) { m_opener = std::move(opener); }
    // Whether some application would open the URL: the predicate's answer, false without one.
    bool canOpenURL(const Url& url) const;
    void setCanOpenURLPredicate(UrlTest predicate) { m_canOpen = std::move(predicate); }

    long applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(long number);
    // Shows the badge number where the desktop has a place for it (the desktop's).
    void setBadgePresenter(std::function<void(long)> presenter) { m_badgePresenter = std::move(presenter); }

    // Fires at its fire date on the run loop (a later turn when that has come already).
    void scheduleLocalNotification(LocalNotification notification);
    // Fires on the next turn of the run loop, whatever its fire date.
    void presentLocalNotificationNow(LocalNotification notification);
    // Shows notifications that fire while the application is not active (the desktop's).
    void setUserNotificationPresenter(NotificationPresenter presenter) { m_presenter = std::move(presenter); }

    void registerUserNotificationSettings(UserNotificationType types) { m_notificationTypes = types; }
    UserNotificationType currentUserNotificationTypes() const { return m_notificationTypes; }
    // Asks for a device token; it arrives through receiveDeviceToken().
    void registerForRemoteNotifications() { m_registeredForRemoteNotifications = true; }

    // What reaches the application from outside (other applications, the push service,
    // the system): the desktop backend and tests call these, and they go to the delegate.
    bool handleOpenURL(const Url& url, const std::optional<std::string>& sourceApplication = std::nullopt,
                       const Value& annotation = {});
    // Ignored until the application registered for remote notifications.
    void receiveDeviceToken(const Bytes& token);
    void receiveRemoteNotification(const Value::Dictionary& payload,
                                   ApplicationDelegate::FetchCompletionHandler completion = {});
    // The delegate first, then every controller the windows show.
    void receiveMemoryWarning();

    // Back to a fresh application: no delegate, windows forgotten, active, no openers,
    // badge 0, nothing registered.
    void reset();

private:
    Application() = default;
    void deliverLocalNotification(const LocalNotification& notification);

    std::shared_ptr<ApplicationDelegate> m_delegate;
    ApplicationState m_state = ApplicationState::Active;
    UrlTest m_opener;
    UrlTest m_canOpen;
    NotificationPresenter m_presenter;
    std::function<void(long)> m_badgePresenter;
    long m_badgeNumber = 0;
    UserNotificationType m_notificationTypes = UserNotificationType::None;
    bool m_registeredForRemoteNotifications = false;
};

} // namespace platform
