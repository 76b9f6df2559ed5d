#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// The usage-analytics client. This build reports to no service: each start is counted in
// a record on this machine ("analytics.plist" beside the standard defaults' file), and
// nothing leaves it. The application key is checked for its form but not kept.
class AnalyticsClient {
public:
    // The channel a start without one is counted under.
    static constexpr const char* defaultChannel = "App Store";

    struct StartRecord {
        long launches = 0;
        std::optional<Date> lastLaunch;
        long reportPolicy = 0;
        std::string channel;
    };

    // Counts this start. A key that is not 24 lowercase hexadecimal digits is logged and
    // nothing is counted; an unreadable record starts again from none.
    static void startWithAppkey(const std::string& appKey, long reportPolicy, const std::optional<std::string>& channelId);
    // The record as it stands on disk; nullopt before the first counted start.
    static std::optional<StartRecord> startRecord();
    static std::filesystem::path recordFile();
};

} // namespace platform
