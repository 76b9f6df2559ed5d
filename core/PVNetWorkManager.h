#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/components/PushClient.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"

// The system's calls to its API server: the user information after a login, the device
// registration and the version check. Made with std::make_shared: a version check and an
// alias callback keep their manager alive until they have run.
class PVNetWorkManager : public platform::PushAliasCallbackTarget,
                         public std::enable_shared_from_this<PVNetWorkManager> {
public:
    // The address is the login redirect; it is not read, the token travels in the header.
    static void getUserInfoWithToken(const platform::Url& url);
    static void sendDeviceTokenAndUserIDToClient();

    void compareVersionWithSever();
    void compareMethodWithJSON(const std::optional<platform::Value>& json);

    void tagsAliasCallback(int resultCode, const std::set<std::string>& tags,
                           const std::optional<std::string>& alias) override;

    // The leading decimal number of a text, a number's value, 0 for anything else.
    static float floatValue(const platform::Value* value);
    // A number's or boolean's value, a text's leading digits, 0 for anything else.
    static long integerValue(const platform::Value* value);
};
