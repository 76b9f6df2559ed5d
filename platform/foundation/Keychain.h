#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"

namespace platform {

// A store of UTF-8 texts under a service and an account (the generic-password item).
class KeychainStore {
public:
    virtual ~KeychainStore() = default;
    // Setting replaces the item. Setting no text is refused with an error and leaves the
    // earlier item in place.
    virtual Result<void> setText(const std::optional<std::string>& text, const std::string& service,
                                 const std::string& account) = 0;
    // The stored text, or nullopt when there is none (or it cannot be read).
    virtual std::optional<std::string> text(const std::string& service, const std::string& account) = 0;
};

// The process's keychain store, installed once at start (the desktop's, or the tests'
// in-memory store). Using it while none is installed throws std::logic_error saying so.
class Keychain {
public:
    static KeychainStore& current();
    static void install(std::shared_ptr<KeychainStore> store);
    static Error missingTextError();
};

} // namespace platform
