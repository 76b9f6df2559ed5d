#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/GObjectRef.h"
#include "platform/desktop/WebKitFormPosts.h"
#include "platform/desktop/WebKitNavigationState.h"
#include "platform/web/WebEngine.h"

namespace platform {

class WebKitSharedProcess;

// A web engine on a WebKitGTK web view.
//
// WebKitGTK's signals become the engine's events: "decide-policy" and "create" are put to
// the client at once (it answers synchronously); the load events, the property changes
// and new-window requests reach the client on a later turn of the main run loop, so that
// none comes from inside a call the client made. The run loop must be driven by GLib
// (GLibRunLoopDriver) for WebKitGTK's signals to come at all.
//
// WebKitGTK does not say which frame a navigation is for. A navigation the page starts
// itself while its own load is still going on, of the kind "other", without a user's
// gesture and not a redirect, is taken for an embedded frame loading: that is what such a
// navigation nearly always is (a page sending itself elsewhere while it loads is taken
// for one too). Every other navigation is taken for the main frame's.
//
// A POST request loaded through the engine keeps its method and body: it is submitted as
// a form in the page shown (WebKitFormPosts); a request that cannot be (no page shown, a
// body that is not url-encoded) is loaded as WebKitGTK can, as a GET, and logged. The
// POST forms a page submits reach the client with their bodies.
//
// Until the shared web process has started a page loading, the engines of one context
// load one at a time (WebKitSharedProcess::admitsLoad): a load waits, unreported, for the
// first one to start.
//
// The engines of one context share a web process. When it ends, every engine's page goes;
// an engine that showed a page loads it again as soon as it is visible, except the one
// whose page was ended for being stuck in a script (it loads again when asked).
class WebKitEngine final : public WebEngine, public std::enable_shared_from_this<WebKitEngine> {
public:
    // An evaluation not answered after this long is answered as lost (a page stuck in a
    // script would otherwise hold a blocking wait for ever), and the page is taken for
    // stuck: its web process is ended, so that the view can load again.
    static constexpr double defaultScriptAnswerBound = 10.0;

    // Made by its context, whose views share `process`.
    WebKitEngine(std::shared_ptr<WebEngineContext> context, std::shared_ptr<WebKitSharedProcess> process);
    ~WebKitEngine() override;

    // The WebKitGTK engine behind a web view's engine, or nullptr for another backend.
    static WebKitEngine* of(WebEngine& engine) { return dynamic_cast<WebKitEngine*>(&engine); }

    // The engine's widget (owned by the engine), for the desktop window to show.
    GtkWidget* widget() const { return GTK_WIDGET(m_view.get()); }
    // The user agent WebKitGTK sends (see UserAgentText::sendable).
    std::string sentUserAgent() const;

    void setScriptAnswerBound(double seconds) { m_scriptAnswerBound = seconds; }

protected:
    void loadImpl(const UrlRequest& request) override;
    void goBackImpl() override;
    bool canGoBackImpl() const override;
    void reloadImpl() override;
    void stopLoadingImpl() override;
    std::optional<Url> urlImpl() const override { return m_shownRequest ? m_shownRequest->url() : std::nullopt; }
    std::optional<UrlRequest> currentRequestImpl() const override;
    std::string titleImpl() const override;
    double estimatedProgressImpl() const override;
    bool isLoadingImpl() const override;
    void evaluateScriptImpl(const std::string& script, ScriptCompletion completion) override;
    void userAgentDidChange() override;
    void scrollPageToImpl(Point offset) override;
    void placementDidChange() override;

private:
    // One evaluation waiting for WebKitGTK's answer, or for its bound.
    class PendingScript;
    static void onScriptAnswered(GObject* view, GAsyncResult* result, gpointer data);
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static void onUriChanged(GObject*, GParamSpec*, gpointer);
    static void onTitleChanged(GObject*, GParamSpec*, gpointer);
    static void onProgressChanged(GObject*, GParamSpec*, gpointer);
    static void onBackForwardListChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer);
    // A page's message (WebKitPageMessages): its scrolling, or a POST form it submits.
    static void onPageMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data);
    struct LoadFallback;
    static void onPostSubmitted(GObject* view, GAsyncResult* result, gpointer data);
    static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);

    bool decideNavigation(WebKitNavigationAction* navigationAction);
    // The page a navigation WebKitGTK decides comes from (UrlRequest::sourceURL).
    std::optional<Url> pageAsking(bool redirect) const;
    bool isEmbeddedFrameLoad(WebKitNavigationAction* navigationAction) const;
    void navigationStarted();
    void navigationRedirected();
    void navigationCommitted();
    void navigationFinished();
    void navigationFailed(WebKitLoadEvent event, const GError* error);
    // Reports the end of the navigation that was under way with the error (a new one
    // replaced it, the web process ended).
    void reportEnded(const WebKitNavigationState::Underway& ended, const Error& error);
    // The page shown is the request's; its address is reported when it moved.
    void showPage(UrlRequest request);
    std::optional<Url> viewAddress() const;

    void endStuckPage();
    // After the web process ended: the page shown comes back once the view is visible.
    void comeBackIfVisible();
    // Runs the event on a later turn, if the engine still lives then.
    void deliver(std::function<void(WebEngineClient&)> event);
    // The task, run only if the engine still lives when it runs (it is made by
    // WebEngineContext::makeEngine, which shares it).
    std::function<void()> whileAlive(std::function<void()> task);

    std::shared_ptr<WebKitSharedProcess> m_process;
    GObjectRef<WebKitWebView> m_view;
    GObjectRef<GCancellable> m_evaluations;
    std::vector<std::weak_ptr<PendingScript>> m_pendingScripts;

    WebKitNavigationState m_navigation;
    // The first load of a web process that WebKitGTK never starts (its start-up hang, most
    // often on a loaded machine): asked again when it has not started within the bound,
    // the bound doubling each time.
    void askAgainUnlessStarted(const UrlRequest& request, double seconds);
    static constexpr double firstLoadStartBound = 10;
    // What lets a waiting load or reload go, once the shared web process admits it.
    std::function<void()> resumeWaiting();
    // The request of the page shown (committed), whose address is url().
    std::optional<UrlRequest> m_shownRequest;
    bool m_couldGoBack = false;
    // The page's scroll bars shown (vertical, horizontal).
    std::pair<bool, bool> m_scrollBars{true, true};
    // The page shown when the web process ended, while it is not loaded again.
    std::optional<Url> m_lostPage;
    // This engine ended the web process itself (its page was stuck).
    bool m_endedOwnProcess = false;
    double m_scriptAnswerBound = defaultScriptAnswerBound;
    // The last POST form the page reported, until the navigation it starts is decided.
    std::optional<WebKitFormPosts::Submission> m_formPost;
};

} // namespace platform
