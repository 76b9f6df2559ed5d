#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

#include "platform/desktop/GObjectRef.h"

namespace platform {

// What the sites store for the user, in WebKitGTK's hands: one network process, one
// cookie jar kept in a file (so that a sign-in outlives the process), site data under
// the user's data folder and a cache under the cache folder. The folders are read from
// the environment when the store is made.
class WebKitWebsiteStore {
public:
    WebKitWebsiteStore();
    WebKitWebsiteStore(const WebKitWebsiteStore&) = delete;
    WebKitWebsiteStore& operator=(const WebKitWebsiteStore&) = delete;

    WebKitWebsiteDataManager* manager() const { return m_manager.get(); }
    const std::filesystem::path& cookieFile() const { return m_cookieFile; }

    // $XDG_DATA_HOME/<application>/cookies.sqlite
    static std::filesystem::path defaultCookieFile();

private:
    std::filesystem::path m_cookieFile;
    GObjectRef<WebKitWebsiteDataManager> m_manager;
};

} // namespace platform
