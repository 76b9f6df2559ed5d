#pragma once

#include <optional>
#include <string>

class CheckingVersion {
public:
    CheckingVersion() = delete;
    // "CFBundleShortVersionString" of the application bundle; nullopt without one.
    static std::optional<std::string> getCurrentVersion();
};
