#include "platform/foundation/Keychain.h"

#include <mutex>
#include <stdexcept>

#include "platform/foundation/ProcessState.h"

namespace platform {
namespace {

std::mutex g_mutex;

std::shared_ptr<KeychainStore>& installed() {
    static std::shared_ptr<KeychainStore> store;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { Keychain::install(nullptr); });
    return store;
}

} // namespace

KeychainStore& Keychain::current() {
    std::lock_guard lock(g_mutex);
    if (!installed()) throw std::logic_error("No keychain store is installed: install one with Keychain::install at start.");
    return *installed();
}

void Keychain::install(std::shared_ptr<KeychainStore> store) {
    std::lock_guard lock(g_mutex);
    installed() = std::move(store);
}

Error Keychain::missingTextError() {
    // -50 is the platform's "one or more parameters were not valid".
    return Error(ErrorDomain::keychain, -50, "No text to store: the item was left unchanged.");
}

} // namespace platform
