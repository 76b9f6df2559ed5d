#include "platform/foundation/Bundle.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"

namespace platform {
namespace {

std::mutex g_mainMutex;
std::atomic<std::uint64_t> g_readings{0};

std::filesystem::path resolvedResourcePath();

std::unique_ptr<Bundle>& mainBundle() {
    static std::unique_ptr<Bundle> bundle;
    // Read again only when another folder was set: the usual one stays as it was read.
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] {
        if (Bundle::main().resourcePath() != resolvedResourcePath()) Bundle::setMainResourcePath({});
    });
    return bundle;
}

std::filesystem::path resolvedResourcePath() {
    if (const char* folder = std::getenv("PARVELA_RESOURCES_DIR"); folder && folder[0]) return folder;
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path beside = executable.parent_path() / "resources";
        if (std::filesystem::is_regular_file(beside / "Info.plist", error)) return beside;
    }
    return PARVELA_BUILD_RESOURCES_DIR;
}

Value::Dictionary readInfo(const std::filesystem::path& file) {
    auto contents = files::read(file);
    if (!contents) {
        if (!files::isMissing(contents.error()))
            NSLog("Bundle information at %@ could not be read (%@)", file.string(), contents.error().localizedDescription);
        return {};
    }
    auto value = Value::fromPropertyList(*contents);
    if (!value || !value->dictionary()) {
        NSLog("Bundle information at %@ is not a property-list dictionary", file.string());
        return {};
    }
    return *value->dictionary();
}

} // namespace

Bundle& Bundle::main() {
    std::lock_guard lock(g_mainMutex);
    auto& bundle = mainBundle();
    if (!bundle) bundle.reset(new Bundle(resolvedResourcePath()));
    return *bundle;
}

void Bundle::setMainResourcePath(std::filesystem::path path) {
    Bundle replacement(path.empty() ? resolvedResourcePath() : std::move(path));
    std::lock_guard lock(g_mainMutex);
    auto& bundle = mainBundle();
    // Replaced in place, so that references to the main bundle stay good.
    if (bundle) *bundle = std::move(replacement);
    else bundle.reset(new Bundle(std::move(replacement)));
}

Bundle::Bundle(std::filesystem::path resourcePath)
    : m_resourcePath(std::move(resourcePath)), m_info(readInfo(m_resourcePath / "Info.plist")),
      m_revision(++g_readings) {}

const Value* Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    auto found = m_info.find(key);
    return found == m_info.end() ? nullptr : &found->second;
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name, const std::string& ext,
                                                             const std::string& subfolder) const {
    std::string extension = ext.starts_with('.') ? ext.substr(1) : ext;
    std::string fileName = extension.empty() ? name : name + "." + extension;
    if (fileName.empty()) return std::nullopt;
    std::filesystem::path path = m_resourcePath / subfolder / fileName;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    return path;
}

std::optional<std::string> Bundle::infoString(const std::string& key) const {
    const Value* value = objectForInfoDictionaryKey(key);
    if (!value || !value->string()) return std::nullopt;
    return *value->string();
}

std::optional<std::string> Bundle::shortVersionString() const { return infoString("CFBundleShortVersionString"); }
std::optional<std::string> Bundle::bundleVersion() const { return infoString("CFBundleVersion"); }
std::optional<std::string> Bundle::executableName() const { return infoString("CFBundleExecutable"); }
std::optional<std::string> Bundle::bundleIdentifier() const { return infoString("CFBundleIdentifier"); }

} // namespace platform
