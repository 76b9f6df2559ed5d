#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Url.h"

// The login state: the "isLogin" default and the access token in the keychain. Class
// operations only; all state lives in the stores.
class PVLogin {
public:
    PVLogin() = delete;

    static void loginSuccess();
    static void logoutSuccess();
    // The flag read now, compared as text: only "true" is logged in and only "false" is
    // logged out, so before the first launch seeds it the user is neither.
    static bool isLoggedIn();
    static bool isLoggedOut();
    // No flag stored yet: the application has never been launched.
    static bool isFirstLaunch();
    // The first launch's "false", set without writing the store to disk: the first launch
    // writes it once its other values are set.
    static void seedFirstLaunch();
    // The decoded rest of the address after its last "return_to=", not cut at a following
    // "&"; nullopt without "return_to=" or when the rest does not decode.
    static std::optional<std::string> getURLAfterLogin(const platform::Url& url);
    // Stores the decoded text after the last "access_token=", up to the first
    // "&token_type", under the account "token". Without a token the store refuses and the
    // earlier token stays; the refusal is logged.
    static void getTokenAndSaveToKeychain(const platform::Url& url);
    // Reads the stored token from the keychain, which keeps it for the requests after.
    static void readStoredToken();

    static constexpr const char* tokenAccount = "token";

private:
    static std::optional<std::string> loginFlag();
};
