#include "platform/foundation/PushPayloadFile.h"

#include <fstream>

namespace platform::PushDelivery {

namespace {

Error refusal(long code, std::string reason) { return Error(ErrorDomain::cocoa, code, std::move(reason)); }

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

} // namespace platform::PushDelivery
