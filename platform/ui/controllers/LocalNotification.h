#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// A notification the application schedules for itself. Delivered while the application
// is active, it goes to the delegate with no alert, sound or badge; otherwise the user
// is shown it.
struct LocalNotification {
    // The sound name that stands for the platform's default notification sound.
    static constexpr const char* defaultSoundName = "UILocalNotificationDefaultSoundName";

    // None: at once.
    std::optional<Date> fireDate;
    std::optional<std::string> alertBody;
    std::optional<std::string> soundName;
    long applicationIconBadgeNumber = 0;
    Value::Dictionary userInfo;
};

} // namespace platform
