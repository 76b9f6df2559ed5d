#include "core/PVLogin.h"

#include <algorithm>

#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "core/categories/StringContains.h"
#include "core/categories/StringSeparated.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

void PVLogin::loginSuccess() {
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value("true"), PVStoredSettings::isLogin);
}

void PVLogin::logoutSuccess() {
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value("false"), PVStoredSettings::isLogin);
}

std::optional<std::string> PVLogin::loginFlag() {
    return platform::UserDefaults::standard().stringForKey(PVStoredSettings::isLogin);
}

bool PVLogin::isLoggedIn() { return loginFlag() == "true"; }

bool PVLogin::isLoggedOut() { return loginFlag() == "false"; }

bool PVLogin::isFirstLaunch() {
    return !platform::UserDefaults::standard().dictionaryRepresentation().contains(PVStoredSettings::isLogin);
}

void PVLogin::seedFirstLaunch() {
    platform::UserDefaults::standard().setObject(platform::Value("false"), PVStoredSettings::isLogin);
}

std::optional<std::string> PVLogin::getURLAfterLogin(const platform::Url& url) {
    const std::string& address = url.absoluteString();
    if (!StringContains::myContainsString(address, "return_to=")) return std::nullopt;
    return StringSeparated::separatedString(address, "return_to=");
}

void PVLogin::getTokenAndSaveToKeychain(const platform::Url& url) {
    const std::string& address = url.absoluteString();
    std::optional<std::string> token;
    if (StringContains::myContainsString(address, "access_token=")) {
        token = StringSeparated::separatedString(address, "access_token=");
        if (token) token->resize(std::min(token->size(), token->find("&token_type")));
    }
    // The error, never the token, goes to the log.
    if (auto error = platform::Keychain::current().setText(token, PVKeychainService(), tokenAccount).failure()) {
        platform::NSLog("save to keychain failed:%@", *error);
    }
}

void PVLogin::readStoredToken() {
    [[maybe_unused]] auto token = platform::Keychain::current().text(PVKeychainService(), tokenAccount);
}
