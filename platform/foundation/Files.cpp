#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::files {
namespace {

// A failed step with the system's reason (errno), for a log line.
Error systemError(long code, const std::string& step) {
    return Error(ErrorDomain::cocoa, code, step + ": " + std::strerror(errno));
}

Error writeError(const std::string& step) { return systemError(CocoaErrorCode::fileWriteUnknown, step); }

// Closes the descriptor when it goes, and removes the temporary file unless it was kept.
class TemporaryFile {
public:
    TemporaryFile(int descriptor, std::filesystem::path path) : m_descriptor(descriptor), m_path(std::move(path)) {}
    ~TemporaryFile() {
        if (m_descriptor >= 0) ::close(m_descriptor);
        if (!m_kept) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return m_descriptor; }
    const std::filesystem::path& path() const { return m_path; }
    bool close() {
        int descriptor = m_descriptor;
        m_descriptor = -1;
        return ::close(descriptor) == 0;
    }
    void keep() { m_kept = true; }

private:
    int m_descriptor;
    std::filesystem::path m_path;
    bool m_kept = false;
};

bool writeAll(int descriptor, const Bytes& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return false;
        written += static_cast<size_t>(result);
    }
    return true;
}

// The temporary files of writeAtomically() are named after their target.
std::string temporaryPrefix(const std::filesystem::path& file) { return file.filename().string() + ".tmp-"; }

// Makes the missing folders of `folder`, each with mode 0700 (existing ones are left).
Result<void> makeFolders(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return writeError("create folder " + partial.string());
    }
    return {};
}

} // namespace

Result<Bytes> read(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // A folder on the way that is a file means the file is not there either.
    if (descriptor < 0) {
        bool missing = errno == ENOENT || errno == ENOTDIR;
        return systemError(missing ? CocoaErrorCode::fileReadNoSuchFile : CocoaErrorCode::fileReadUnknown, "open");
    }
    Bytes bytes;
    uint8_t buffer[65536];
    while (true) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            Error failure = systemError(CocoaErrorCode::fileReadUnknown, "read");
            ::close(descriptor);
            return failure;
        }
        if (count == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(descriptor);
    return bytes;
}

bool isMissing(const Error& error) {
    return error.domain == ErrorDomain::cocoa && error.code == CocoaErrorCode::fileReadNoSuchFile;
}

Result<void> writeAtomically(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    if (auto made = makeFolders(folder); !made) return made;

    std::string pattern = (folder / (temporaryPrefix(file) + "XXXXXX")).string();
    int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return writeError("create temporary file in " + folder.string());
    TemporaryFile temporary(descriptor, pattern);

    if (!writeAll(temporary.descriptor(), bytes)) return writeError("write " + temporary.path().string());
    if (::fsync(temporary.descriptor()) != 0) return writeError("flush " + temporary.path().string());
    if (!temporary.close()) return writeError("close " + temporary.path().string());
    if (::rename(temporary.path().c_str(), file.c_str()) != 0) return writeError("rename over " + file.string());
    temporary.keep();

    // The rename itself is durable only once the folder is flushed.
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0) return writeError("open folder " + folder.string());
    bool flushed = ::fsync(folderDescriptor) == 0;
    Result<void> outcome = flushed ? Result<void>() : writeError("flush folder " + folder.string());
    ::close(folderDescriptor);
    return outcome;
}

void removeInterruptedWrites(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) std::filesystem::remove(entry.path(), error);
    }
}

Result<void> makePrivateFolder(const std::filesystem::path& folder) {
    if (auto made = makeFolders(folder); !made) return made;
    if (::chmod(folder.c_str(), 0700) != 0) return writeError("restrict folder " + folder.string());
    return {};
}

Result<void> makePrivateFile(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return writeError("open " + file.string());
    bool restricted = ::fchmod(descriptor, 0600) == 0;
    Result<void> outcome = restricted ? Result<void>() : writeError("restrict " + file.string());
    ::close(descriptor);
    return outcome;
}

} // namespace platform::files
