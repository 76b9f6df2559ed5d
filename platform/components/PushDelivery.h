#pragma once

#include <filesystem>

#include "platform/foundation/PushPayloadFile.h"

// The local delivery channel: what the push service would send, handed in as a payload
// file (the desktop's "--push payload.json" passes it to the running instance).
namespace platform::PushDelivery {

// Reads the text and delivers its payload as deliverPayloadFile() does.
bool deliverPayload(std::string_view text);

// Reads the file and delivers its payload to the application as a remote notification.
// A refused file delivers nothing: it is logged and reported as the push client's
// service error. Answers whether a payload was delivered.
bool deliverPayloadFile(const std::filesystem::path& file);

} // namespace platform::PushDelivery
