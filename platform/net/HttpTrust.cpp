/*
 * Holds one process-wide optional path to extra certificate authorities behind a mutex, cleared
 * back to none on every process reset.
 */
#include "platform/net/HttpTrust.h"

#include <mutex>

#include "platform/foundation/ProcessState.h"

namespace platform {
namespace {

std::mutex g_trustMutex;
std::optional<std::filesystem::path> g_additionalAuthorities;

// The static initializer registers the reset hook once, on the first call of either accessor.
void resetsWithProcess() {
    [[maybe_unused]] static const bool resets =
        ProcessState::onReset([] { HttpTrust::setAdditionalCertificateAuthorities(std::nullopt); });
}

} // namespace

void HttpTrust::setAdditionalCertificateAuthorities(std::optional<std::filesystem::path> pemFile) {
    resetsWithProcess();
    std::lock_guard lock(g_trustMutex);
    g_additionalAuthorities = std::move(pemFile);
}

std::optional<std::filesystem::path> HttpTrust::additionalCertificateAuthorities() {
    resetsWithProcess();
    std::lock_guard lock(g_trustMutex);
    return g_additionalAuthorities;
}

} // namespace platform
