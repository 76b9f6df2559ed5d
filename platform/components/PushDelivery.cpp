#include "platform/components/PushDelivery.h"

#include "platform/components/PushClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"

namespace platform::PushDelivery {

namespace {

bool deliver(const Result<Value::Dictionary>& payload) {
    if (!payload) {
        NSLog("Push payload refused: %@", payload.error().localizedDescription);
        RunLoop::main().post([reason = payload.error().localizedDescription] {
            NotificationCenter::defaultCenter().post(PushClientNotification::serviceError, &PushClient::shared(),
                                                     Value::Dictionary{{"error", reason}});
        });
        return false;
    }
    Application::shared().receiveRemoteNotification(*payload, [](BackgroundFetchResult) {});
    return true;
}

} // namespace

bool deliverPayload(std::string_view text) { return deliver(readPayload(text)); }

bool deliverPayloadFile(const std::filesystem::path& file) { return deliver(readPayloadFile(file)); }

} // namespace platform::PushDelivery
