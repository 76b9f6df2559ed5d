/*
 * Declares a KeychainStore that keeps its items only for the object's lifetime, with nothing saved
 * anywhere.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Keychain.h"

namespace platform {

// Items in memory only: the tests' store.
class InMemoryKeychain : public KeychainStore {
public:
    Result<void> setText(const std::optional<std::string>& text, const std::string& service,
                         const std::string& account) override;
    std::optional<std::string> text(const std::string& service, const std::string& account) override;

private:
    // Keyed by service, then account; each pair holds one text.
    std::map<std::pair<std::string, std::string>, std::string> m_items;
};

} // namespace platform
