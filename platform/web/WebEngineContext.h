#pragma once

#include <memory>
#include <string>

namespace platform {

class WebEngine;

// What the engines of one configuration share: one cookie jar, one network session and,
// where the backend has them, the web processes (the platform's process pool). Made by
// the installed backend (WebEngineBackend).
class WebEngineContext : public std::enable_shared_from_this<WebEngineContext> {
public:
    // The standard user defaults' key of the cache model the contexts use, as the platform's
    // web engine reads it: 0 a document viewer (the least caching), 1 a document browser, 2
    // a primary web browser; anything else leaves the backend's own choice.
    static constexpr const char* cacheModelPreferenceKey = "WebKitCacheModelPreferenceKey";

    virtual ~WebEngineContext() = default;
    WebEngineContext(const WebEngineContext&) = delete;
    WebEngineContext& operator=(const WebEngineContext&) = delete;

    // A new engine in this context. The engine keeps its context alive.
    std::shared_ptr<WebEngine> makeEngine() { return makeEngineImpl(); }
    // The user agent an engine sends when none is set.
    virtual std::string defaultUserAgent() const = 0;

protected:
    WebEngineContext() = default;
    virtual std::shared_ptr<WebEngine> makeEngineImpl() = 0;
};

} // namespace platform
