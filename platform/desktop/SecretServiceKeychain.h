#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Keychain.h"

namespace platform {

// The keychain on the desktop's Secret Service (gnome-keyring and the like) through
// libsecret: one generic-password item per service and account, with the attributes
// "service" and "account", in the default collection.
//
// It never prompts: creating a missing default collection or unlocking a locked one asks
// the user through a dialog that nobody answers on a machine without a desktop, so both
// are refused with an error instead. When no service is reachable, or it refuses, the
// item is simply not stored; nothing is ever written anywhere else in its place.
//
// Every item is read from the service once and then kept in the process (a read costs
// several D-Bus round trips, and the token goes with every API request): a store replaces
// what is kept, a failed store forgets it. Only a certain answer is kept (the text, or no
// item at all); a read that failed (no service, a locked item) asks again next time.
// Changes other programs make to the item meanwhile are not seen.
class SecretServiceKeychain : public KeychainStore {
public:
    Result<void> setText(const std::optional<std::string>& text, const std::string& service,
                         const std::string& account) override;
    std::optional<std::string> text(const std::string& service, const std::string& account) override;

    // The platform's codes for why the store failed.
    static constexpr long notAvailableCode = -25291;      // no service, or no collection to hold items
    static constexpr long interactionNeededCode = -25308; // the collection is locked
    static constexpr long failedCode = -26276;           // the service refused

private:
    Result<void> store(const std::string& text, const std::string& service, const std::string& account);
    // `certain` says whether the answer may be kept.
    std::optional<std::string> readText(const std::string& service, const std::string& account, bool& certain);
    // Logs a problem once, until the store works again or another problem comes.
    void report(const Error& problem, const char* consequence);
    void recovered() { m_lastReport.clear(); }
    // Reports a failed store and gives the problem back.
    Error notStored(Error problem);

    std::string m_lastReport;
    std::mutex m_keptMutex;
    std::map<std::pair<std::string, std::string>, std::optional<std::string>> m_kept; // by service and account
};

} // namespace platform
