#include "platform/components/AnalyticsClient.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

bool wellFormedKey(const std::string& key) {
    return key.size() == 24 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

Date now() {
    using namespace std::chrono;
    return {duration<double>(system_clock::now().time_since_epoch()).count()};
}

} // namespace

std::filesystem::path AnalyticsClient::recordFile() {
    return UserDefaults::standard().file().parent_path() / "analytics.plist";
}

std::optional<AnalyticsClient::StartRecord> AnalyticsClient::startRecord() {
    auto bytes = files::read(recordFile());
    if (!bytes) return std::nullopt;
    auto list = Value::fromPropertyList(*bytes);
    if (!list || !list->dictionary()) return std::nullopt;
    StartRecord record;
    if (auto* launches = list->find("launches"); launches && launches->integer()) record.launches = *launches->integer();
    if (auto* last = list->find("lastLaunch"); last && last->date()) record.lastLaunch = *last->date();
    if (auto* policy = list->find("reportPolicy"); policy && policy->integer()) record.reportPolicy = *policy->integer();
    if (auto* channel = list->find("channel"); channel && channel->string()) record.channel = *channel->string();
    return record;
}

void AnalyticsClient::startWithAppkey(const std::string& appKey, long reportPolicy,
                                      const std::optional<std::string>& channelId) {
    if (!wellFormedKey(appKey)) {
        NSLog("Analytics not started: the application key is not 24 hexadecimal digits");
        return;
    }
    StartRecord record = startRecord().value_or(StartRecord{});
    Value::Dictionary list{
        {"launches", record.launches + 1},
        {"lastLaunch", now()},
        {"reportPolicy", reportPolicy},
        {"channel", channelId.value_or(defaultChannel)},
    };
    auto bytes = Value(std::move(list)).toPropertyList(Value::PlistFormat::Xml);
    if (!bytes) return;
    if (auto failure = files::writeAtomically(recordFile(), *bytes).failure())
        NSLog("Analytics start not recorded: %@", failure->localizedDescription);
}

} // namespace platform
