#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// Certificate authorities (a PEM file) that HTTPS servers may chain to besides the
// system's, for every HTTP client of the process; nullopt: the system's alone.
// Verification of the peer and its name always stays on. Any thread.
class HttpTrust {
public:
    static void setAdditionalCertificateAuthorities(std::optional<std::filesystem::path> pemFile);
    static std::optional<std::filesystem::path> additionalCertificateAuthorities();
};

} // namespace platform
