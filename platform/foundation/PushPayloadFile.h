#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/foundation/Value.h"

// Reading a push payload file: the delivery channel and the start that hands a payload
// over both read it (the latter in a launcher that links nothing of the views).
namespace platform::PushDelivery {

// The push service refuses larger payloads; so does this channel.
inline constexpr std::size_t maximumPayloadSize = 4096;

// The payload of text holding one JSON object of at most maximumPayloadSize bytes; refused
// text fails with the reason as the error's description. Every hand-off passes here.
Result<Value::Dictionary> readPayload(std::string_view text);
// The payload of a file holding one JSON object of at most maximumPayloadSize bytes; a
// refused file fails with the reason as the error's description.
Result<Value::Dictionary> readPayloadFile(const std::filesystem::path& file);

} // namespace platform::PushDelivery
