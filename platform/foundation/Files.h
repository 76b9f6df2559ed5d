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
// flushed. The file gets mode 0600; missing folders are made with 0700. Returns why it
// failed, or nullopt on success; the old file stays intact when the new one could not be
// put in its place.
std::optional<std::string> writeAtomically(const std::filesystem::path& file, const Bytes& bytes);

// Removes the temporary files that writes of `file` left when they were interrupted.
void removeInterruptedWrites(const std::filesystem::path& file);

// The application's own folders and files hold the sign-in cookie and the settings: only
// the user may read them. Makes the folder (and missing parents) with mode 0700 and gives
// an existing one 0700; makes the file empty with 0600 when absent, or gives it 0600.
// Return why they failed, or nullopt.
std::optional<std::string> makePrivateFolder(const std::filesystem::path& folder);
std::optional<std::string> makePrivateFile(const std::filesystem::path& file);

} // namespace platform::files
