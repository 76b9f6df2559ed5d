#pragma once

#include <string>

// The system's build-time settings. Defaults come from the build (PVBuildSettings.h); the
// application and the tests may replace them at start, before anything reads them (the
// demo site and test servers listen on ports chosen at run time).
struct PVSettings {
    std::string siteRoot;          // https, no trailing slash
    std::string accountAuthPrefix; // https, ending in "/users/auth/"
    std::string accountSiteHost;
    std::string apiBase;           // http, ending in "/"
    std::string weChatAPIHost;
    std::string appStoreWebHost;
    std::string betaDistributionHost;
    std::string alipayLoginHost;
    std::string passportLoginHost;
    std::string weChatAppID;
    std::string weChatAppSecret;
    std::string analyticsAppKey;
    std::string keychainService;

    // The build's values; the environment variables PARVELA_WECHAT_APP_SECRET and
    // PARVELA_ANALYTICS_APP_KEY, when set, give the secret and the key instead, and
    // PARVELA_SITE, when set to an address, the site (as onSite() takes it).
    static PVSettings defaults();
    // The build's values with the content site, its account pages ("/login",
    // "/users/auth/...") and its API ("/api/") on one server at `root`: the demo site's
    // layout. Trailing slashes of the root are dropped.
    static PVSettings onSite(PVSettings settings, std::string root);
    static const PVSettings& current();
    static void override(PVSettings settings);
    static void reset();
};

inline const std::string& PVSiteRoot() { return PVSettings::current().siteRoot; }
inline const std::string& PVAccountAuthPrefix() { return PVSettings::current().accountAuthPrefix; }
inline const std::string& PVAccountSiteHost() { return PVSettings::current().accountSiteHost; }
inline const std::string& PVAPIBase() { return PVSettings::current().apiBase; }
inline const std::string& PVWeChatAPIHost() { return PVSettings::current().weChatAPIHost; }
inline const std::string& PVAppStoreWebHost() { return PVSettings::current().appStoreWebHost; }
inline const std::string& PVBetaDistributionHost() { return PVSettings::current().betaDistributionHost; }
inline const std::string& PVAlipayLoginHost() { return PVSettings::current().alipayLoginHost; }
inline const std::string& PVPassportLoginHost() { return PVSettings::current().passportLoginHost; }
inline const std::string& PVWeChatAppID() { return PVSettings::current().weChatAppID; }
inline const std::string& PVWeChatAppSecret() { return PVSettings::current().weChatAppSecret; }
inline const std::string& PVAnalyticsAppKey() { return PVSettings::current().analyticsAppKey; }
inline const std::string& PVKeychainService() { return PVSettings::current().keychainService; }
