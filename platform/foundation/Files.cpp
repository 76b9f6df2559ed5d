#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::files {
namespace {

std::string systemError(const std::string& step) { return step + ": " + std::strerror(errno); }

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

} // namespace

std::variant<Bytes, ReadFailure> read(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // A folder on the way that is a file means the file is not there either.
    if (descriptor < 0) return ReadFailure{errno == ENOENT || errno == ENOTDIR, systemError("open")};
    Bytes bytes;
    uint8_t buffer[65536];
    while (true) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            ReadFailure failure{false, systemError("read")};
            ::close(descriptor);
            return failure;
        }
        if (count == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(descriptor);
    return bytes;
}

std::optional<std::string> writeAtomically(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "create folder " + folder.string() + ": " + error.message();

    std::string pattern = (folder / (file.filename().string() + ".tmp-XXXXXX")).string();
    int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return systemError("create temporary file in " + folder.string());
    TemporaryFile temporary(descriptor, pattern);

    if (!writeAll(temporary.descriptor(), bytes)) return systemError("write " + temporary.path().string());
    if (::fsync(temporary.descriptor()) != 0) return systemError("flush " + temporary.path().string());
    if (!temporary.close()) return systemError("close " + temporary.path().string());
    if (::rename(temporary.path().c_str(), file.c_str()) != 0) return systemError("rename over " + file.string());
    temporary.keep();

    // The rename itself is durable only once the folder is flushed.
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0) return systemError("open folder " + folder.string());
    bool flushed = ::fsync(folderDescriptor) == 0;
    std::string reason = flushed ? std::string() : systemError("flush folder " + folder.string());
    ::close(folderDescriptor);
    if (!flushed) return reason;
    return std::nullopt;
}

} // namespace platform::files
