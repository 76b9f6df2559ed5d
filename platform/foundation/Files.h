#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/UrlRequest.h" // Bytes

namespace platform::files {

// Why a file could not be read: it is not there, or something else (text for a log line).
struct ReadFailure {
    bool missing = false;
    std::string reason;
};

std::variant<Bytes, ReadFailure> read(const std::filesystem::path& file);

// Replaces `file` so that a crash leaves either the old or the new contents: a temporary
// file in the same folder, flushed to disk, renamed over the target, then the folder
// flushed. Creates the folder when needed. Returns why it failed, or nullopt on success;
// the old file stays intact when the new one could not be put in its place.
std::optional<std::string> writeAtomically(const std::filesystem::path& file, const Bytes& bytes);

} // namespace platform::files
