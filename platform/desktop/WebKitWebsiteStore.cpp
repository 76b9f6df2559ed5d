#include "platform/desktop/WebKitWebsiteStore.h"

#include <system_error>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDirectories.h"

namespace platform {

std::filesystem::path WebKitWebsiteStore::defaultCookieFile() {
    return UserDirectories::data() / UserDirectories::applicationFolderName() / "cookies.sqlite";
}

WebKitWebsiteStore::WebKitWebsiteStore() : m_cookieFile(defaultCookieFile()) {
    std::string application = UserDirectories::applicationFolderName();
    std::filesystem::path dataFolder = UserDirectories::data() / application / "webkit";
    std::filesystem::path cacheFolder = UserDirectories::cache() / application / "webkit";
    std::error_code error;
    std::filesystem::create_directories(m_cookieFile.parent_path(), error);
    if (error) NSLog("cannot make the folder of the cookie file %@: %@", m_cookieFile.parent_path().string(), error.message());

    m_manager = GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", dataFolder.c_str(), "base-cache-directory", cacheFolder.c_str(), nullptr));
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(m_manager.get()),
                                                 m_cookieFile.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

} // namespace platform
