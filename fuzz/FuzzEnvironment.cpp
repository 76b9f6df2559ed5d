/*
 * Builds the process-wide setup on the first prepare() call and lets targets drop captured log
 * lines between inputs. The capture is held in a file-level pointer that forgetLogs reads, so
 * forgetLogs does nothing before prepare.
 */
#include "fuzz/FuzzEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/Settings.h"
#include "platform/components/PushClient.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/InMemoryKeychain.h"

namespace parvela::fuzz {
namespace {

std::unique_ptr<platform::Log::Capture> g_logs;

} // namespace

void prepare() {
    static bool prepared = false;
    // Later calls return at once, so each target can call prepare at the start of every input.
    if (prepared) return;
    prepared = true;
    // Named by process ID, so fuzzing processes running side by side do not share a folder.
    auto folder = std::filesystem::temp_directory_path() / ("parvela-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    platform::RunLoop::main().reset(platform::RunLoop::ClockKind::Virtual);
    platform::Keychain::install(std::make_shared<platform::InMemoryKeychain>());
    platform::UserDefaults::resetStandard(folder / "defaults.plist");
    platform::PushClient::install(std::make_shared<platform::LocalPushClient>());
    auto settings = PVSettings::current();
    settings.apiBase = "http://127.0.0.1:9/";
    PVSettings::override(settings);
    g_logs = std::make_unique<platform::Log::Capture>();
    // The folder goes with the process.
    static struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};
}

void forgetLogs() {
    if (g_logs) g_logs->clear();
}

} // namespace parvela::fuzz
