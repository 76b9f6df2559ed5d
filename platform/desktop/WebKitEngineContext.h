#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/GObjectRef.h"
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
    class ProcessProbe;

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

    // The views of this context's engines, which a new view is made related to. Engines
    // add their view when made and remove it before it goes.
    WebKitWebView* relatedView() const { return m_views.empty() ? nullptr : m_views.front(); }
    void addView(WebKitWebView* view) { m_views.push_back(view); }
    void removeView(WebKitWebView* view) {
        std::erase(m_views, view);
        loadEndedUnstarted(view);
    }

    // A view went while a script of its page still ran, which may be stuck and would hold
    // the shared web process: a trivial script is put to another view, and when it is not
    // answered within the bound the web process is ended (its pages come back).
    void checkWebProcessAnswers(double bound);

    // Until a page of the shared web process has started loading, the views' loads go one
    // at a time: WebKitGTK at times starts none of them, nor any later one, when related
    // views make their first loads together. The view may load now, or `resume` runs (on a
    // later turn) when it may try again.
    bool admitsLoad(WebKitWebView* view, std::function<void()> resume);
    // A load of the view started (the shared web process runs), or it ended before.
    void loadStarted();
    void loadEndedUnstarted(WebKitWebView* view);
    // The shared web process ended: the next one starts with one load at a time too.
    void webProcessEnded();
    // Whether a page of the shared web process has started loading.
    bool processStarted() const { return m_processStarted; }

protected:
    std::shared_ptr<WebEngine> makeEngineImpl() override;

private:
    // Applies the stored cache model, now and whenever the defaults change.
    void followCacheModelPreference();

    std::shared_ptr<WebKitWebsiteStore> m_store;
    GObjectRef<WebKitWebContext> m_webContext;
    Observation m_defaultsObservation;
    mutable std::optional<std::string> m_defaultUserAgent;
    std::vector<WebKitWebView*> m_views;
    bool m_processStarted = false;
    // The view whose load is to start the shared web process, and the loads waiting on it.
    WebKitWebView* m_opening = nullptr;
    std::vector<std::function<void()>> m_waitingLoads;
    void resumeWaitingLoads();
};

} // namespace platform
