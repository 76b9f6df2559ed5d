#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/foundation/Value.h"

// The local delivery channel: what the push service would send, handed in as a payload
// file (the desktop's "--push payload.json" passes it to the running instance).
namespace platform::PushDelivery {

// The push service refuses larger payloads; so does this channel.
inline constexpr std::size_t maximumPayloadSize = 4096;

// The payload of text holding one JSON object of at most maximumPayloadSize bytes; refused
// text fails with the reason as the error's description. Every hand-off passes here.
Result<Value::Dictionary> readPayload(std::string_view text);
// The same for a file's content; a file that cannot be read is refused too.
Result<Value::Dictionary> readPayloadFile(const std::filesystem::path& file);

// Reads the text and delivers its payload as deliverPayloadFile() does.
bool deliverPayload(std::string_view text);

// Reads the file and delivers its payload to the application as a remote notification.
// A refused file delivers nothing: it is logged and reported as the push client's
// service error. Answers whether a payload was delivered.
bool deliverPayloadFile(const std::filesystem::path& file);

} // namespace platform::PushDelivery
