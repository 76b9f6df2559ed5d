#include "core/Settings.h"

#include <cstdlib>
#include <string_view>

#include "PVBuildSettings.h"
#include "platform/foundation/ProcessState.h"

namespace {

std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string(fallback);
}

PVSettings& mutableCurrent() {
    static PVSettings settings = PVSettings::defaults();
    [[maybe_unused]] static const bool resets = platform::ProcessState::onReset([] { PVSettings::reset(); });
    return settings;
}

} // namespace

PVSettings PVSettings::defaults() {
    PVSettings s;
    s.siteRoot = PVBuildSettings::siteRoot;
    s.accountAuthPrefix = PVBuildSettings::accountAuthPrefix;
    s.accountSiteHost = PVBuildSettings::accountSiteHost;
    s.apiBase = PVBuildSettings::apiBase;
    s.weChatAPIHost = PVBuildSettings::weChatAPIHost;
    s.appStoreWebHost = PVBuildSettings::appStoreWebHost;
    s.betaDistributionHost = PVBuildSettings::betaDistributionHost;
    s.alipayLoginHost = PVBuildSettings::alipayLoginHost;
    s.passportLoginHost = PVBuildSettings::passportLoginHost;
    s.weChatAppID = PVBuildSettings::weChatAppID;
    s.weChatAppSecret = fromEnvironment("PARVELA_WECHAT_APP_SECRET", PVBuildSettings::weChatAppSecret);
    s.analyticsAppKey = fromEnvironment("PARVELA_ANALYTICS_APP_KEY", PVBuildSettings::analyticsAppKey);
    s.keychainService = PVBuildSettings::keychainService;
    if (const char* site = std::getenv("PARVELA_SITE"); site && std::string_view(site).find("://") != std::string_view::npos) {
        s = onSite(std::move(s), site);
    }
    return s;
}

PVSettings PVSettings::onSite(PVSettings settings, std::string root) {
    while (!root.empty() && root.back() == '/') root.pop_back();
    size_t hostStart = root.find("://");
    hostStart = hostStart == std::string::npos ? 0 : hostStart + 3;
    settings.siteRoot = root;
    settings.accountAuthPrefix = root + "/users/auth/";
    settings.accountSiteHost = root.substr(hostStart, root.find('/', hostStart) - hostStart);
    settings.apiBase = root + "/api/";
    return settings;
}

const PVSettings& PVSettings::current() { return mutableCurrent(); }

void PVSettings::override(PVSettings settings) { mutableCurrent() = std::move(settings); }

void PVSettings::reset() { mutableCurrent() = defaults(); }
