#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/GObjectRef.h"
#include "platform/desktop/WebKitSharedProcess.h"
#include "platform/desktop/WebKitWebsiteStore.h"
#include "platform/foundation/Observation.h"
#include "platform/web/WebEngineContext.h"

namespace platform {

// The WebKitGTK backend's context: one WebKitWebContext (the platform's process pool).
//
// Every context made by one installation shares one website store, so one network
// process and one cookie jar serve all web views, whatever pool they are in: a cookie a
// site sets in one web view is sent by every other, as with the platform's default
// website data store, and it is kept in a file across restarts.
//
// The web views of one context are related to one another, so that they share one web
// process as the platform's process pool does (WebKitGTK gives each unrelated view a web
// process of its own, which costs about a hundred megabytes a view). The price is that a
// web process that ends takes every page of the context with it: each engine comes back
// by itself (WebKitEngine).
class WebKitEngineContext final : public WebEngineContext {
public:
    // Makes every web view made from now on a WebKitGTK view (WebEngineBackend), with a
    // website store under the user's folders as they are now. GTK must be started.
    static void install();

    explicit WebKitEngineContext(std::shared_ptr<WebKitWebsiteStore> store);
    ~WebKitEngineContext() override;

    // WebKitGTK's own user agent.
    std::string defaultUserAgent() const override;

    WebKitWebContext* webContext() const { return m_webContext.get(); }
    const std::shared_ptr<WebKitWebsiteStore>& store() const { return m_store; }

protected:
    std::shared_ptr<WebEngine> makeEngineImpl() override;

private:
    // Applies the stored cache model, now and whenever the defaults change.
    void followCacheModelPreference();

    std::shared_ptr<WebKitWebsiteStore> m_store;
    GObjectRef<WebKitWebContext> m_webContext;
    Observation m_defaultsObservation;
    mutable std::optional<std::string> m_defaultUserAgent;
    // The web process its engines' views share, handed to each engine it makes.
    std::shared_ptr<WebKitSharedProcess> m_process;
};

} // namespace platform
