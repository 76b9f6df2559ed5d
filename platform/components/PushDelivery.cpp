#include "platform/components/PushDelivery.h"

#include <fstream>
#include <iterator>

#include "platform/components/PushClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"

namespace platform::PushDelivery {

namespace {

Error refusal(long code, std::string reason) { return Error(ErrorDomain::cocoa, code, std::move(reason)); }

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

Result<Value::Dictionary> readPayload(std::string_view text) {
    if (text.size() > maximumPayloadSize)
        return refusal(CocoaErrorCode::fileReadTooLarge, "payload larger than " + std::to_string(maximumPayloadSize) + " bytes");
    auto json = Value::fromJson(text);
    if (!json) return refusal(CocoaErrorCode::propertyListReadCorrupt, "payload is not JSON");
    if (!json->dictionary()) return refusal(CocoaErrorCode::propertyListReadCorrupt, "payload is not a JSON object");
    return std::move(*json->dictionary());
}

Result<Value::Dictionary> readPayloadFile(const std::filesystem::path& file) {
    const Error unreadable = refusal(CocoaErrorCode::fileReadUnknown, "not a readable file: " + file.string());
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return unreadable;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return unreadable;
    // Read one byte past the limit, whatever the file claims to measure.
    std::string text(maximumPayloadSize + 1, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(stream.gcount()));
    return readPayload(text);
}

bool deliverPayload(std::string_view text) { return deliver(readPayload(text)); }

bool deliverPayloadFile(const std::filesystem::path& file) { return deliver(readPayloadFile(file)); }

} // namespace platform::PushDelivery
