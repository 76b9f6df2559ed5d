#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Observation.h"
#include "platform/foundation/Value.h"

// Push notifications turned into navigation: registration at start-up, the split between
// a notification opened from the background (jumps at once) and one arriving in the
// foreground (becomes a local notification first), the jump to the payload's "link" or
// "tab", and the log lines of the push client's status notifications.
class PVRemotePush : public std::enable_shared_from_this<PVRemotePush> {
public:
    using Payload = platform::Value::Dictionary;

    static void registerForRemoteNotification(const Payload& launchOptions);
    static void checkAppState(const Payload& payload);

    void pushJumpHandler(const Payload& payload);

    // Observes the push client's six status notifications from any sender, until
    // removePushNotification() or the end of this object.
    void pushNotification();
    void removePushNotification();

    void networkDidSetup(const platform::Notification& notification);
    void networkDidClose(const platform::Notification& notification);
    void networkDidRegister(const platform::Notification& notification);
    void networkDidLogin(const platform::Notification& notification);
    void networkDidReceiveMessage(const platform::Notification& notification);
    void serviceError(const platform::Notification& notification);

    // The payload's readings, which come from outside and are taken only in these forms:
    // "tab" a whole number from 0 to 3 (a number, or text of decimal digits alone);
    // "link" text holding "://"; "aps" "alert" text, or the "body" text of an alert
    // dictionary.
    static std::optional<std::size_t> tabIndex(const platform::Value& tab);
    static std::optional<std::string> linkText(const platform::Value& link);
    static std::optional<std::string> alertBody(const Payload& payload);

    static constexpr std::size_t tabCount = 4;

private:
    std::vector<platform::Observation> m_observations;
};
