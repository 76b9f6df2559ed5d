#pragma once

#include <filesystem>

#include "platform/foundation/Result.h"
#include "platform/foundation/UrlRequest.h" // Bytes

// Failures are Cocoa-domain errors whose description is the reason for a log line:
// CocoaErrorCode::fileReadNoSuchFile when the file is not there (see isMissing()),
// fileReadUnknown for other read failures, fileWriteUnknown for writes.
namespace platform::files {

Result<Bytes> read(const std::filesystem::path& file);

// True for the failure of read() that says the file is not there.
bool isMissing(const Error& error);

// Replaces `file` so that a crash leaves either the old or the new contents: a temporary
// file in the same folder, flushed to disk, renamed over the target, then the folder
// flushed. The file gets mode 0600; missing folders are made with 0700. When it fails,
// the old file stays intact when the new one could not be
// put in its place.
Result<void> writeAtomically(const std::filesystem::path& file, const Bytes& bytes);

// Removes the temporary files that writes of `file` left when they were interrupted.
void removeInterruptedWrites(const std::filesystem::path& file);

// The application's own folders and files hold the sign-in cookie and the settings: only
// the user may read them. Makes the folder (and missing parents) with mode 0700 and gives
// an existing one 0700; makes the file empty with 0600 when absent, or gives it 0600.
Result<void> makePrivateFolder(const std::filesystem::path& folder);
Result<void> makePrivateFile(const std::filesystem::path& file);

} // namespace platform::files
