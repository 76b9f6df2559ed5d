#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// The application bundle: a resources folder holding Info.plist, the storyboard
// description, images and other property lists.
//
// The folder is, in order: the one set with setMainResourcePath(), the environment
// variable PARVELA_RESOURCES_DIR, "resources" beside the executable, the build's (the
// source's resources with the Info.plist of the build's settings).
class Bundle {
public:
    static Bundle& main();
    // Makes `path` the main bundle's folder and reads it again; an empty path goes back to
    // the search above (the environment may have changed). The main object stays the same.
    static void setMainResourcePath(std::filesystem::path path);

    const std::filesystem::path& resourcePath() const { return m_resourcePath; }
    // The information property list (empty when missing or unreadable).
    const Value::Dictionary& infoDictionary() const { return m_info; }
    const Value* objectForInfoDictionaryKey(const std::string& key) const;
    // The file "name.ext" under the resources folder (or a subfolder), if it exists.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& ext,
                                                         const std::string& subfolder = {}) const;

    std::optional<std::string> shortVersionString() const;
    std::optional<std::string> bundleVersion() const;
    std::optional<std::string> executableName() const;
    std::optional<std::string> bundleIdentifier() const;

    // Differs each time the bundle is read again, so that what is worked out from its
    // information can be kept until then.
    std::uint64_t revision() const { return m_revision; }

private:
    explicit Bundle(std::filesystem::path resourcePath);
    std::optional<std::string> infoString(const std::string& key) const;
    std::filesystem::path m_resourcePath;
    Value::Dictionary m_info;
    std::uint64_t m_revision;
};

} // namespace platform
