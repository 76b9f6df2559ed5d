#pragma once

// The user-defaults keys that several parts of the system share: what each holds, who
// writes it and who reads it. Every write goes through
// ObjectCommon::saveToUserDefaultsWithValue unless the row says otherwise. Persisted
// booleans are the texts "true" and "false", compared by equality: a missing value
// equals neither.
//
// Kept elsewhere, each by its one user: the access token in the keychain
// (PVLogin::tokenAccount), "UserAgent" (platform::WebEngineView::userAgentDefaultsKey,
// registered at every start by the application delegate, read by the platform's web
// views) and the web screens' "WebKitCacheModelPreferenceKey".
class PVStoredSettings {
public:
    PVStoredSettings() = delete;

    // "false" or "true". Written by the first launch ("false", directly) and the logout
    // route ("true" after the confirmation, "false" when signed out); read by the logout
    // route, which asks for a confirmation while it is "false".
    static constexpr const char* logoutFlag = "logoutFlag";
    // The user-information reply's "id" (a number), or the empty text. Written by the
    // user-information reply, the logout and the first launch; read as the push alias and
    // by the device registration.
    static constexpr const char* userIdentifier = "userIdentifier";
    // The platform's device-token bytes (data). Written when the platform gives the token;
    // read by the device registration.
    static constexpr const char* deviceToken = "deviceToken";
    // A version: the short version text, or the version reply's "latest" as it came.
    // Written by the first launch and the version check; read by the version check.
    static constexpr const char* compareVersion = "compareVersion";
    // The decoded update message. Written by the version check; read by the update alerts.
    static constexpr const char* alertMessage = "alertMessage";
    // The application's store address from the version reply. Written by the version
    // check; read by the store jump.
    static constexpr const char* appStoreLink = "ParvelaAppStoreLink";
    // An address: each tab screen's page each time it is shown, or the address of a failed
    // load; read by the pull-to-refresh after a failure.
    static constexpr const char* refreshHTML = "refreshHTML";
    // "login" or "logout". Written by the mine tab ("logout" when it loads, "login" once it
    // reloaded for a login) and the logout ("logout"); read by the mine tab.
    static constexpr const char* refreshMineHTML = "refreshMineHTML";
    // The address to open after a login, absent when the login address carried no
    // "return_to=". Written by the login success; read by the pushed page.
    static constexpr const char* loadURLAfterLogin = "loadURLAfterLogin";
    // The address of the last navigation request put to a screen's router. Written by the
    // web screens; read for the login pages' titles.
    static constexpr const char* titleIdentifier = "titleIdentifier";

private:
    // "true" or "false"; absent before the first launch, which is how the first launch is
    // known. Only the login state reads and writes it, so that every reader compares it
    // the one way the login state says.
    friend class PVLogin;
    static constexpr const char* isLogin = "isLogin";
};
