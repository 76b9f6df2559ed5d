#include "core/PVLogin.h"

#include <algorithm>

#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "core/categories/StringContains.h"
#include "core/categories/StringSeparated.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"

void PVLogin::loginSuccess() { ObjectCommon::saveToUserDefaultsWithValue(platform::Value("true"), "isLogin"); }

void PVLogin::logoutSuccess() { ObjectCommon::saveToUserDefaultsWithValue(platform::Value("false"), "isLogin"); }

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
