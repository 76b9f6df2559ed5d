#include "platform/foundation/Keychain.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;

std::shared_ptr<KeychainStore>& installed() {
    static std::shared_ptr<KeychainStore> store = std::make_shared<InMemoryKeychain>();
    return store;
}

} // namespace

KeychainStore& Keychain::current() {
    std::lock_guard lock(g_mutex);
    return *installed();
}

void Keychain::install(std::shared_ptr<KeychainStore> store) {
    std::lock_guard lock(g_mutex);
    if (store) installed() = std::move(store);
}

Error Keychain::missingTextError() {
    // -50 is the platform's "one or more parameters were not valid".
    return Error(ErrorDomain::keychain, -50, "No text to store: the item was left unchanged.");
}

std::optional<Error> InMemoryKeychain::setText(const std::optional<std::string>& text, const std::string& service,
                                               const std::string& account) {
    if (!text) return Keychain::missingTextError();
    m_items[{service, account}] = *text;
    return std::nullopt;
}

std::optional<std::string> InMemoryKeychain::text(const std::string& service, const std::string& account) {
    auto it = m_items.find({service, account});
    if (it == m_items.end()) return std::nullopt;
    return it->second;
}

} // namespace platform
