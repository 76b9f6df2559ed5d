#include "platform/components/PushDelivery.h"

#include <fstream>
#include <iterator>

#include "platform/components/PushClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ParserGuard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"

namespace platform::PushDelivery {

std::variant<Value::Dictionary, std::string> readPayloadFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return "not a readable file: " + file.string();
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return "not a readable file: " + file.string();
    // Read one byte past the limit, whatever the file claims to measure.
    std::string text(maximumPayloadSize + 1, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(stream.gcount()));
    if (text.size() > maximumPayloadSize) return "payload larger than " + std::to_string(maximumPayloadSize) + " bytes";
    std::optional<Value> json;
    if (parserGuard::jsonSafeToParse(text)) json = Value::fromJson(text);
    if (!json) return "payload is not JSON";
    if (!json->dictionary()) return "payload is not a JSON object";
    return *json->dictionary();
}

bool deliverPayloadFile(const std::filesystem::path& file) {
    auto payload = readPayloadFile(file);
    if (auto* reason = std::get_if<std::string>(&payload)) {
        NSLog("Push payload refused: %@", *reason);
        RunLoop::main().post([reason = *reason] {
            NotificationCenter::defaultCenter().post(PushClientNotification::serviceError, &PushClient::shared(),
                                                     Value::Dictionary{{"error", reason}});
        });
        return false;
    }
    Application::shared().receiveRemoteNotification(std::get<Value::Dictionary>(payload), {});
    return true;
}

} // namespace platform::PushDelivery
