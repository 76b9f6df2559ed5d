#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Url.h"
#include "platform/foundation/UrlRequest.h"
#include "platform/web/ScriptResult.h"
#include "platform/web/WebEngineClient.h"
#include "platform/web/WebViewPlacement.h"

namespace platform {

class DesktopWindow;
class WebEngineContext;
class WebEngineView;
class WindowStandIn;

// What a page script's alert, confirm and prompt get: the backend's own panel, or an
// answer without one (alert dismissed, confirm false, prompt no text).
enum class ScriptPanels { Shown, AnsweredWithoutPanel };

// One web engine instance behind a web view: the seam between the two engine kinds
// (WKWebView, UIWebView) and a backend (the simulated engine for tests, WebKitGTK on the
// desktop). Engines are made by their context (WebEngineContext::makeEngine), which they
// share with the other engines of one configuration (one cookie jar).
//
// The public calls are the same for every backend and keep the shared rules here; each
// backend fills the protected *Impl operations. Main thread only.
class WebEngine {
public:
    virtual ~WebEngine();
    WebEngine(const WebEngine&) = delete;
    WebEngine& operator=(const WebEngine&) = delete;

    // The owner hearing the events; not owned. The owner clears it before it goes.
    WebEngineClient* client() const { return m_client; }
    void setClient(WebEngineClient* client) { m_client = client; }
    const std::shared_ptr<WebEngineContext>& context() const { return m_context; }

    // Starts a main-frame navigation to the request; the decision is asked on a later
    // turn of the run loop. A request without an address requests nothing and reports
    // nothing: the engine keeps showing what it shows (an empty page before any load).
    void load(const UrlRequest& request);
    // Navigations the engine makes itself: they go through the decision like any other.
    void goBack();
    bool canGoBack() const { return canGoBackImpl(); }
    // Loads the shown page again; nothing when no page was committed yet.
    void reload();
    // Ends the navigation in progress (it fails with WebErrors::cancelled()).
    void stopLoading() { stopLoadingImpl(); }

    // The address of the page shown (committed), after redirects; none before any.
    std::optional<Url> url() const { return urlImpl(); }
    // The main-frame request in progress, else the one of the page shown; none before any.
    std::optional<UrlRequest> currentRequest() const { return currentRequestImpl(); }
    // The shown page's title ("" for an untitled page or none).
    std::string title() const { return titleImpl(); }
    // From 0 to 1: 0 before any load, a first step (0.1) when a navigation starts, 1 when
    // it finished or failed. Each change is reported by didChangeEstimatedProgress().
    double estimatedProgress() const { return estimatedProgressImpl(); }
    bool isLoading() const { return isLoadingImpl(); }

    // Runs a script in the page shown at that moment (an empty page before any commit).
    // The completion runs exactly once, always on a later turn of the main run loop: with
    // the result, or with an error when the script threw, or with WebErrors::scriptLost()
    // when the backend dropped it (engine gone, page replaced). A blocking wait on it
    // therefore always ends.
    void evaluateScript(const std::string& script, ScriptCompletion completion);
    // The same, answered before the call returns (the UIWebView kind's synchronous
    // evaluation). Backends that cannot answer at once wait in a nested run of the run loop.
    ScriptResult evaluateScriptNow(const std::string& script);
    // evaluateScript() waited for in a nested run of the main run loop, whatever the
    // backend: other main-thread work runs meanwhile (the WKWebView kind's blocking
    // evaluation). The one nested wait on a script; it ends, since the answer always comes.
    ScriptResult evaluateScriptAndWait(const std::string& script);

    // The user agent sent with every request and seen by page scripts: the custom one
    // when set, else the backend's default.
    std::string userAgent() const;
    const std::optional<std::string>& customUserAgent() const { return m_customUserAgent; }
    void setCustomUserAgent(std::optional<std::string> userAgent);

    ScriptPanels scriptPanels() const { return m_scriptPanels; }
    void setScriptPanels(ScriptPanels panels) { m_scriptPanels = panels; }

    // Where the web view stands, as its window last placed it (the desktop window, after
    // every turn of the run loop); not visible until then.
    const WebViewPlacement& placement() const { return m_placement; }
    // What only the placers of the engine's view can make: the desktop window, the view
    // itself (which takes its placement back as it goes), and WindowStandIn in tests of an
    // engine without a window. setPlacement takes one first.
    class PlacementKey {
        friend class DesktopWindow;
        friend class WebEngineView;
        friend class WindowStandIn;
        PlacementKey() = default;
    };
    void setPlacement(PlacementKey, const WebViewPlacement& placement);

    // Scrolls the page shown to the offset (in points; the page keeps it within its
    // content). The page reports where it came to rest through didChangePageScroll().
    void scrollPageTo(Point offset) { scrollPageToImpl(offset); }

protected:
    explicit WebEngine(std::shared_ptr<WebEngineContext> context);

    // The request has an address.
    virtual void loadImpl(const UrlRequest& request) = 0;
    virtual void goBackImpl() = 0;
    virtual bool canGoBackImpl() const = 0;
    virtual void reloadImpl() = 0;
    virtual void stopLoadingImpl() = 0;
    virtual std::optional<Url> urlImpl() const = 0;
    virtual std::optional<UrlRequest> currentRequestImpl() const = 0;
    virtual std::string titleImpl() const = 0;
    virtual double estimatedProgressImpl() const = 0;
    virtual bool isLoadingImpl() const = 0;
    // The completion given here may be called at once or later, or dropped: the base
    // delivers it on a later turn, and turns a dropped one into WebErrors::scriptLost().
    virtual void evaluateScriptImpl(const std::string& script, ScriptCompletion completion) = 0;
    // By default a nested wait on evaluateScript().
    virtual ScriptResult evaluateScriptNowImpl(const std::string& script);
    virtual void userAgentDidChange() {}
    virtual void scrollPageToImpl(Point /*offset*/) {}
    virtual void placementDidChange() {}

    // For backends: the events to the client. Without a client every action is allowed
    // and events go nowhere. Backends send events from their own run-loop turns (or
    // signal handlers), never from inside one of the public calls above.
    bool decidePolicy(const NavigationAction& action);
    template <typename Event>
    void notifyClient(Event&& event) {
        if (m_client) event(*m_client);
    }

private:
    std::shared_ptr<WebEngineContext> m_context;
    WebEngineClient* m_client = nullptr;
    std::optional<std::string> m_customUserAgent;
    WebViewPlacement m_placement;
    ScriptPanels m_scriptPanels = ScriptPanels::Shown;
};

} // namespace platform
