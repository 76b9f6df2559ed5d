#include "platform/foundation/UserDirectories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/foundation/Bundle.h"

namespace platform::UserDirectories {
namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0]) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

std::filesystem::path baseFolder(const char* variable, const char* underHome) {
    // XDG base directories must be absolute; a relative one is ignored.
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    std::filesystem::path home = homeFolder();
    if (home.empty()) return std::filesystem::temp_directory_path();
    return home / underHome;
}

} // namespace

std::filesystem::path config() { return baseFolder("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path data() { return baseFolder("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path cache() { return baseFolder("XDG_CACHE_HOME", ".cache"); }

std::string applicationFolderName() {
    auto identifier = Bundle::main().bundleIdentifier();
    if (!identifier || identifier->empty() || *identifier == "." || *identifier == ".." ||
        identifier->find('/') != std::string::npos)
        return "parvela";
    return *identifier;
}

} // namespace platform::UserDirectories
