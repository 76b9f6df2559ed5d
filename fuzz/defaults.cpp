// The settings file as the disk holds it: whatever it holds, loading keeps the
// application working and saving works afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/FuzzEnvironment.h"
#include "platform/foundation/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parvela::fuzz::prepare();
    auto folder = std::filesystem::temp_directory_path() / ("parvela-fuzz-defaults-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto file = folder / "defaults.plist";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        platform::UserDefaults defaults(file);
        defaults.setObject(platform::Value("true"), "isLogin");
        if (!defaults.synchronize()) std::abort();
    }
    platform::UserDefaults reopened(file);
    if (reopened.stringForKey("isLogin") != "true") std::abort();
    parvela::fuzz::forgetLogs();
    return 0;
}
