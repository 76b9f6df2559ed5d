#include "platform/desktop/WebKitWebsiteStore.h"

#include <system_error>

#include "platform/foundation/Files.h"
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
    // The cookie file holds the site's sign-in: the folders and the file are the user's
    // alone (SQLite gives its journal files the database file's mode).
    for (const auto& folder : {m_cookieFile.parent_path(), cacheFolder.parent_path()}) {
        if (auto failure = files::makePrivateFolder(folder).failure())
            NSLog("cannot make the folder %@ private: %@", folder.string(), failure->localizedDescription);
    }
    if (auto failure = files::makePrivateFile(m_cookieFile).failure())
        NSLog("cannot make the cookie file private: %@", failure->localizedDescription);

    m_manager = GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", dataFolder.c_str(), "base-cache-directory", cacheFolder.c_str(), nullptr));
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(m_manager.get()),
                                                 m_cookieFile.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

} // namespace platform
