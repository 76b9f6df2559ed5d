#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/UrlRequest.h" // Bytes

// What every fuzz target starts from, made once per process: a private folder for the
// settings store, an in-memory keychain, a local push client, a virtual run loop, an API
// base on a closed loopback port (so nothing can reach out), and quiet logs.
namespace parvela::fuzz {

void prepare();
// Drops what the logs gathered from the last input.
void forgetLogs();

inline std::string_view textOf(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}
inline platform::Bytes bytesOf(const uint8_t* data, size_t size) { return platform::Bytes(data, data + size); }

} // namespace parvela::fuzz
