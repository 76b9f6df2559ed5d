/*
 * Keeps keychain texts in memory, keyed by the (service, account) pair; setting a missing text
 * fails with the keychain's error and leaves the map unchanged.
 */
#include "platform/foundation/testing/InMemoryKeychain.h"

namespace platform {

Result<void> InMemoryKeychain::setText(const std::optional<std::string>& text, const std::string& service,
                                       const std::string& account) {
    if (!text) return Keychain::missingTextError();
    // Setting a pair again replaces its text.
    m_items[{service, account}] = *text;
    return {};
}

std::optional<std::string> InMemoryKeychain::text(const std::string& service, const std::string& account) {
    auto it = m_items.find({service, account});
    if (it == m_items.end()) return std::nullopt;
    return it->second;
}

} // namespace platform
