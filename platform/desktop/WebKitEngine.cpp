#include "platform/desktop/WebKitEngine.h"

#include <algorithm>
#include <cstring>

#include "platform/desktop/UserAgentText.h"
#include "platform/desktop/WebKitConversions.h"
#include "platform/desktop/WebKitPageChrome.h"
#include "platform/desktop/WebKitPageMessages.h"
#include "platform/desktop/WebKitPageScroll.h"
#include "platform/desktop/WebKitSharedProcess.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebEngineContext.h"
#include "platform/web/WebErrors.h"

namespace platform {
namespace {

// A view related to the context's first one, so that they share its web process, with
// settings of its own (a related view would otherwise share the first one's, and with
// them its user agent) and user content of its own (its pages' messages).
WebKitWebView* makeView(WebKitSharedProcess& process) {
    GObjectRef<WebKitSettings> settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
    auto content = GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    WebKitPageMessages::addTo(content.get());
    WebKitPageScroll::addTo(content.get());
    WebKitFormPosts::addTo(content.get());
    WebKitPageChrome::addTo(content.get());
    WebKitWebView* related = process.relatedView();
    auto* view = related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", settings.get(),
                                        "user-content-manager", content.get(), nullptr)
                         : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", process.webContext(), "settings",
                                        settings.get(), "user-content-manager", content.get(), nullptr);
    return WEBKIT_WEB_VIEW(view);
}

bool sameText(const char* first, const char* second) {
    return first && second && std::strcmp(first, second) == 0;
}

} // namespace

// One evaluation waiting for WebKitGTK's answer, or for its bound, whichever comes first.
class WebKitEngine::PendingScript {
public:
    explicit PendingScript(ScriptCompletion completion) : m_completion(std::move(completion)) {}

    void setBound(Observation bound) { m_bound = std::move(bound); }
    bool isAnswered() const { return !m_completion; }
    void answer(ScriptResult result) {
        if (!m_completion) return;
        m_bound.end();
        ScriptCompletion completion = std::move(m_completion);
        m_completion = nullptr;
        completion(std::move(result));
    }

private:
    ScriptCompletion m_completion;
    Observation m_bound;
};

// A POST submitted as a form: if the page could not run the submission, the request is
// loaded as WebKitGTK can.
struct WebKitEngine::LoadFallback {
    std::weak_ptr<WebKitEngine> engine;
    UrlRequest request;
};

void WebKitEngine::onScriptAnswered(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<PendingScript>> pending(static_cast<std::shared_ptr<PendingScript>*>(data));
    GErrorRef error;
    auto value = GObjectRef<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
    (*pending)->answer(WebKitConversions::scriptResult(value.get(), error.get()));
}

WebKitEngine::WebKitEngine(std::shared_ptr<WebEngineContext> context, std::shared_ptr<WebKitSharedProcess> process)
    : WebEngine(std::move(context)), m_process(std::move(process)),
      m_view(GObjectRef<WebKitWebView>::adopt(makeView(*m_process))),
      m_evaluations(GObjectRef<GCancellable>::adopt(g_cancellable_new())) {
    WebKitWebView* view = m_view.get();
    m_process->addView(view);
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view, "create", G_CALLBACK(onCreate), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view, "notify::uri", G_CALLBACK(onUriChanged), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(onTitleChanged), this);
    g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(onProgressChanged), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
    g_signal_connect(view, "script-dialog", G_CALLBACK(onScriptDialog), this);
    WebKitPageChrome::keepFrom(view);
    g_signal_connect(webkit_web_view_get_back_forward_list(view), "changed", G_CALLBACK(onBackForwardListChanged), this);
    g_signal_connect(webkit_web_view_get_user_content_manager(view),
                     (std::string("script-message-received::") + WebKitPageMessages::handlerName).c_str(),
                     G_CALLBACK(onPageMessage), this);
}

WebKitEngine::~WebKitEngine() {
    WebKitWebView* view = m_view.get();
    m_process->removeView(view);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view), this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view), this);
    g_signal_handlers_disconnect_by_data(view, this);
    // Evaluations still waiting are answered as lost (through their cancellation). A page
    // still running a script would not close and, stuck, would keep its web process busy
    // for ever. Alone in its process, the process ends with the view; sharing it with
    // other pages, it ends only when it does not answer them either.
    bool scriptRunning = std::any_of(m_pendingScripts.begin(), m_pendingScripts.end(), [](const auto& each) {
        auto pending = each.lock();
        return pending && !pending->isAnswered();
    });
    if (scriptRunning && m_process->relatedView()) {
        m_process->checkWebProcessAnswers(m_scriptAnswerBound);
    } else if (scriptRunning) {
        webkit_web_view_terminate_web_process(view);
    }
    g_cancellable_cancel(m_evaluations.get());
    // Closes the page and lets its web process go, even if WebKitGTK holds more references.
    gtk_widget_destroy(GTK_WIDGET(view));
}

std::string WebKitEngine::sentUserAgent() const {
    const char* agent = webkit_settings_get_user_agent(webkit_web_view_get_settings(m_view.get()));
    return agent ? agent : "";
}

void WebKitEngine::loadImpl(const UrlRequest& request) {
    // Through a form even without a body: WebKitGTK would load any request as a GET.
    if (request.httpMethod() == "POST" && urlImpl()) {
        if (auto script = WebKitFormPosts::submitScript(request.absoluteString(), request.httpBody())) {
            m_lostPage.reset();
            m_formPost = WebKitFormPosts::Submission{request.absoluteString(), request.httpBody()};
            webkit_web_view_evaluate_javascript(m_view.get(), script->c_str(), static_cast<gssize>(script->size()),
                                                WebKitFormPosts::scriptWorld, nullptr, m_evaluations.get(),
                                                onPostSubmitted, new LoadFallback{weak_from_this(), request});
            return;
        }
    }
    if (request.httpMethod() == "POST" && !request.httpBody().empty()) {
        NSLog("the body of the POST to %@ cannot be sent from here; it is loaded without", request.url());
    }
    m_lostPage.reset();
    // A load asked while another waits for the shared web process replaces it.
    if (m_navigation.isWaiting() || !m_process->admitsLoad(m_view.get(), resumeWaiting())) {
        m_navigation.waitToLoad(request);
        return;
    }
    m_navigation.ask(request);
    webkit_web_view_load_request(m_view.get(), WebKitConversions::toWebKit(request).get());
    if (!m_process->processStarted()) askAgainUnlessStarted(request, firstLoadStartBound);
}

void WebKitEngine::askAgainUnlessStarted(const UrlRequest& request, double seconds) {
    // The watch ends when the load is decided, started or stopped, when its web process
    // ends, or when another navigation is asked (a newer load watches for itself).
    m_navigation.watchAskedLoad(RunLoop::main().watchRealTimeDeadline(seconds, [this, request, seconds] {
        if (m_process->processStarted()) return;
        NSLog("the first load of %@ did not start within %0.0f s: it is asked again", request.url(), seconds);
        webkit_web_view_load_request(m_view.get(), WebKitConversions::toWebKit(request).get());
        askAgainUnlessStarted(request, seconds * 2);
    }));
}


void WebKitEngine::onPostSubmitted(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<LoadFallback> fallback(static_cast<LoadFallback*>(data));
    GErrorRef error;
    GObjectRef<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.out()));
    if (!error || g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    auto self = fallback->engine.lock();
    if (!self) return;
    self->m_formPost.reset();
    NSLog("the page could not send the POST to %@; it is loaded without its body", fallback->request.url());
    UrlRequest plain = fallback->request;
    plain.setHttpMethod("GET");
    plain.setHttpBody({});
    self->loadImpl(plain);
}

void WebKitEngine::goBackImpl() {
    m_lostPage.reset();
    m_navigation.ask(std::nullopt);
    webkit_web_view_go_back(m_view.get());
}

bool WebKitEngine::canGoBackImpl() const { return webkit_web_view_can_go_back(m_view.get()); }

void WebKitEngine::reloadImpl() {
    m_lostPage.reset();
    // A load waiting for the shared web process brings a fresh page anyway.
    if (m_navigation.isWaiting()) return;
    if (!m_process->admitsLoad(m_view.get(), resumeWaiting())) {
        m_navigation.waitToReload();
        return;
    }
    m_navigation.ask(std::nullopt);
    webkit_web_view_reload(m_view.get());
}

std::function<void()> WebKitEngine::resumeWaiting() {
    return whileAlive([this] {
        auto waiting = m_navigation.admitWaiting();
        if (auto* load = std::get_if<WebKitNavigationState::WaitingLoad>(&waiting)) {
            loadImpl(load->request);
        } else if (std::holds_alternative<WebKitNavigationState::WaitingReload>(waiting)) {
            reloadImpl();
        }
    });
}

void WebKitEngine::stopLoadingImpl() {
    if (m_navigation.stop()) m_process->loadEndedUnstarted(m_view.get());
    webkit_web_view_stop_loading(m_view.get());
}

std::optional<UrlRequest> WebKitEngine::currentRequestImpl() const {
    auto* provisional = m_navigation.provisional();
    return provisional ? std::optional<UrlRequest>(provisional->navigation.request) : m_shownRequest;
}

std::string WebKitEngine::titleImpl() const {
    const char* title = webkit_web_view_get_title(m_view.get());
    return title ? title : "";
}

double WebKitEngine::estimatedProgressImpl() const { return webkit_web_view_get_estimated_load_progress(m_view.get()); }

bool WebKitEngine::isLoadingImpl() const { return webkit_web_view_is_loading(m_view.get()); }

void WebKitEngine::evaluateScriptImpl(const std::string& script, ScriptCompletion completion) {
    if (script == "navigator.userAgent" && !webkit_web_view_get_uri(m_view.get())) {
        // A view asked for no page has no script of a page that could say otherwise: its
        // agent is its settings' (as WebKitGTK's navigator.userAgent is), answered without
        // starting a web process for it.
        RunLoop::main().post([completion = std::move(completion), agent = sentUserAgent()] {
            completion(ScriptResult(std::optional<Value>(Value(agent))));
        });
        return;
    }
    auto pending = std::make_shared<PendingScript>(std::move(completion));
    std::erase_if(m_pendingScripts, [](const std::weak_ptr<PendingScript>& each) { return each.expired(); });
    m_pendingScripts.push_back(pending);
    pending->setBound(RunLoop::main().scheduleOnce(m_scriptAnswerBound, [pending, endStuck = whileAlive([this] { endStuckPage(); })] {
        pending->answer(ScriptResult(WebErrors::scriptLost()));
        endStuck();
    }));
    webkit_web_view_evaluate_javascript(m_view.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, m_evaluations.get(), onScriptAnswered,
                                        new std::shared_ptr<PendingScript>(pending));
}

void WebKitEngine::endStuckPage() {
    // A page whose web process has not answered a script for so long would not start a
    // load either: its process goes, so that the view can load again.
    NSLog("page %@ did not answer a script for %0.2f s: its web process is ended", urlImpl(), m_scriptAnswerBound);
    m_endedOwnProcess = true;
    webkit_web_view_terminate_web_process(m_view.get());
}

void WebKitEngine::placementDidChange() {
    std::pair<bool, bool> scrollBars{placement().showsVerticalScrollIndicator, placement().showsHorizontalScrollIndicator};
    if (scrollBars != m_scrollBars) {
        m_scrollBars = scrollBars;
        WebKitPageChrome::showScrollBars(m_view.get(), scrollBars.first, scrollBars.second);
    }
    comeBackIfVisible();
}

void WebKitEngine::comeBackIfVisible() {
    if (!m_lostPage || !placement().visible) return;
    // On a later turn: the placement and the process's end are told from inside other
    // work (a layout pass, a signal).
    RunLoop::main().post(whileAlive([this] {
        if (!m_lostPage || !placement().visible) return;
        NSLog("web view of %@ loads its page again after its web process ended", *m_lostPage);
        reloadImpl();
    }));
}

void WebKitEngine::scrollPageToImpl(Point offset) {
    std::string script = WebKitPageScroll::scrollScript(offset);
    webkit_web_view_evaluate_javascript(m_view.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

void WebKitEngine::onPageMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    auto message = WebKitPageMessages::read(result);
    if (!message) return;
    if (message->kind == WebKitPageScroll::messageKind) {
        auto report = WebKitPageScroll::report(message->arguments);
        if (!report) return;
        self->deliver([report = *report](WebEngineClient& client) {
            client.didChangePageScroll(report.offset, report.contentSize);
        });
    } else if (message->kind == WebKitFormPosts::messageKind) {
        // Kept at once, not on a later turn: the navigation the form starts is decided next.
        if (auto submission = WebKitFormPosts::submission(message->arguments)) self->m_formPost = *submission;
    }
}

void WebKitEngine::userAgentDidChange() {
    WebKitSettings* settings = webkit_web_view_get_settings(m_view.get());
    std::optional<std::string> agent;
    if (customUserAgent()) {
        agent = UserAgentText::sendable(*customUserAgent(), context()->defaultUserAgent());
        if (!agent) NSLog("user agent \"%@\" cannot be sent; WebKit's default is sent instead", *customUserAgent());
    }
    // No agent sets WebKitGTK's default.
    webkit_settings_set_user_agent(settings, agent ? agent->c_str() : nullptr);
}

void WebKitEngine::deliver(std::function<void(WebEngineClient&)> event) {
    RunLoop::main().post(whileAlive([this, event = std::move(event)] { notifyClient(event); }));
}

std::function<void()> WebKitEngine::whileAlive(std::function<void()> task) {
    return [engine = weak_from_this(), task = std::move(task)] {
        if (!engine.expired()) task();
    };
}

std::optional<Url> WebKitEngine::viewAddress() const {
    const char* uri = webkit_web_view_get_uri(m_view.get());
    return Url::fromString(uri ? uri : "");
}

// Navigation decisions.

gboolean WebKitEngine::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // Put to the client when WebKitGTK asks for the window ("create"), as window.open
        // is, which comes without this step.
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE; // responses: WebKitGTK's own rule
    // Held: the client's decision may let go of the engine, and the engine of its view.
    auto held = GObjectRef<WebKitPolicyDecision>::retain(decision);
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    bool allowed = self->decideNavigation(webkit_navigation_policy_decision_get_navigation_action(navigation));
    allowed ? webkit_policy_decision_use(decision) : webkit_policy_decision_ignore(decision);
    return TRUE;
}

bool WebKitEngine::decideNavigation(WebKitNavigationAction* navigationAction) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(navigationAction);
    const char* uri = webkit_uri_request_get_uri(request);
    // The navigation asked through the engine's own calls: WebKitGTK shows its address as
    // the view's address until it is decided.
    const WebKitNavigationState::Asked* asked = m_navigation.asked();
    bool requested = asked && sameText(uri, webkit_web_view_get_uri(m_view.get()));
    bool embedded = !requested && isEmbeddedFrameLoad(navigationAction);

    NavigationAction action;
    if (requested && asked->load && asked->load->absoluteString() == uri) {
        action.request = *asked->load;
    } else {
        action.request = WebKitConversions::fromWebKit(request);
        // The body WebKitGTK does not give: the one the page's form reported.
        if (action.request.httpMethod() == "POST" && m_formPost && m_formPost->address == action.request.absoluteString()) {
            action.request.setHttpBody(m_formPost->body);
        }
    }
    if (!requested) action.request.setSourceURL(pageAsking(webkit_navigation_action_is_redirect(navigationAction)));
    if (action.request.httpMethod() == "POST") m_formPost.reset();
    action.navigationType = WebKitConversions::navigationType(webkit_navigation_action_get_navigation_type(navigationAction));
    action.targetFrame = FrameInfo{!embedded};
    action.isRedirect = webkit_navigation_action_is_redirect(navigationAction);
    if (requested) m_navigation.decided();

    std::weak_ptr<WebKitEngine> engine = weak_from_this();
    bool allowed = decidePolicy(action);
    // The client's decision may have let go of the engine (its screen closed).
    if (engine.expired()) return allowed;
    if (allowed && !embedded && !action.isRedirect) m_navigation.allow(action.request);
    if (!allowed && requested) m_process->loadEndedUnstarted(m_view.get());
    return allowed;
}

std::optional<Url> WebKitEngine::pageAsking(bool redirect) const {
    // A redirect comes from the address the load in progress is at (WebKitGTK reports
    // the redirect only once it is allowed); anything else from the page shown.
    auto* provisional = m_navigation.provisional();
    if (redirect) return provisional ? provisional->navigation.request.url() : std::nullopt;
    return urlImpl();
}

bool WebKitEngine::isEmbeddedFrameLoad(WebKitNavigationAction* navigationAction) const {
    return m_navigation.isCommitted() && webkit_navigation_action_get_navigation_type(navigationAction) == WEBKIT_NAVIGATION_TYPE_OTHER &&
           !webkit_navigation_action_is_user_gesture(navigationAction) &&
           !webkit_navigation_action_is_redirect(navigationAction);
}

GtkWidget* WebKitEngine::onCreate(WebKitWebView*, WebKitNavigationAction* navigationAction, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    NavigationAction action;
    action.request = WebKitConversions::fromWebKit(webkit_navigation_action_get_request(navigationAction));
    action.navigationType = WebKitConversions::navigationType(webkit_navigation_action_get_navigation_type(navigationAction));
    action.targetFrame = std::nullopt;
    std::weak_ptr<WebKitEngine> engine = self->weak_from_this();
    if (self->decidePolicy(action) && !engine.expired()) {
        self->deliver([action](WebEngineClient& client) { client.createWindow(action); });
    }
    // The engine opens no window of its own.
    return nullptr;
}

// Load events.

void WebKitEngine::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    switch (event) {
    case WEBKIT_LOAD_STARTED: self->navigationStarted(); break;
    case WEBKIT_LOAD_REDIRECTED: self->navigationRedirected(); break;
    case WEBKIT_LOAD_COMMITTED: self->navigationCommitted(); break;
    case WEBKIT_LOAD_FINISHED: self->navigationFinished(); break;
    }
}

void WebKitEngine::reportEnded(const WebKitNavigationState::Underway& ended, const Error& error) {
    if (auto* provisional = std::get_if<WebKitNavigationState::Provisional>(&ended)) {
        deliver([navigation = provisional->navigation, error](WebEngineClient& client) {
            client.didFailProvisionalNavigation(navigation, error);
        });
    } else if (auto* committed = std::get_if<WebKitNavigationState::Committed>(&ended)) {
        deliver([navigation = committed->navigation, error](WebEngineClient& client) {
            client.didFailNavigation(navigation, error);
        });
    }
}

void WebKitEngine::navigationStarted() {
    auto [navigation, replaced] = m_navigation.start(viewAddress());
    m_process->loadStarted();
    // WebKitGTK leaves a navigation it replaces without an end.
    reportEnded(replaced, WebErrors::cancelled());
    deliver([navigation = navigation](WebEngineClient& client) { client.didStartProvisionalNavigation(navigation); });
}

void WebKitEngine::navigationRedirected() { m_navigation.redirect(viewAddress()); }

void WebKitEngine::navigationCommitted() {
    std::optional<Url> url = viewAddress();
    Navigation navigation = m_navigation.commit(url);
    deliver([navigation](WebEngineClient& client) { client.didCommitNavigation(navigation); });
    showPage(navigation.request);
}

void WebKitEngine::navigationFinished() {
    // A navigation that failed or was replaced has had its end already.
    auto committed = m_navigation.finish();
    if (!committed) return;
    deliver([navigation = *committed](WebEngineClient& client) { client.didFinishNavigation(navigation); });
}

gboolean WebKitEngine::onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error, gpointer data) {
    static_cast<WebKitEngine*>(data)->navigationFailed(event, error);
    // Handled: WebKitGTK would show an error page of its own, and the page shown stays.
    return TRUE;
}

void WebKitEngine::navigationFailed(WebKitLoadEvent event, const GError* error) {
    Error failure = WebKitConversions::loadError(error);
    if (event == WEBKIT_LOAD_COMMITTED) {
        auto committed = m_navigation.failCommitted();
        if (!committed) return;
        deliver([navigation = *committed, failure](WebEngineClient& client) { client.didFailNavigation(navigation, failure); });
        return;
    }
    // None under way: it had its end already (its web process ended).
    auto provisional = m_navigation.failProvisional();
    if (!provisional) return;
    deliver([navigation = *provisional, failure](WebEngineClient& client) {
        client.didFailProvisionalNavigation(navigation, failure);
    });
}

gboolean WebKitEngine::onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    if (static_cast<WebKitEngine*>(data)->scriptPanels() == ScriptPanels::Shown) return FALSE; // WebKitGTK's own panel
    // Answered at once, as by a panel closed at once: an alert is dismissed, a confirm
    // refused; a prompt left without text gives the page null; leaving a page is not held
    // up. A page waiting on a panel nobody sees would trip the script bound and end the
    // shared web process.
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: webkit_script_dialog_confirm_set_confirmed(dialog, FALSE); break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: webkit_script_dialog_confirm_set_confirmed(dialog, TRUE); break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
    case WEBKIT_SCRIPT_DIALOG_PROMPT: break;
    }
    return TRUE;
}

// Properties.

void WebKitEngine::showPage(UrlRequest request) {
    bool moved = request.url() != urlImpl();
    m_shownRequest = std::move(request);
    if (moved) deliver([](WebEngineClient& client) { client.didChangeUrl(); });
}

void WebKitEngine::onUriChanged(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    // While a navigation is asked or under way, the view's address is the one asked for,
    // not the page shown; the page shows its address when it commits. Outside those, the
    // page itself changed its address (a fragment, the history API).
    if (!self->m_navigation.viewAddressIsPageShown()) return;
    std::optional<Url> url = self->viewAddress();
    if (url == self->urlImpl()) return;
    self->showPage(UrlRequest(url));
}

void WebKitEngine::onTitleChanged(GObject*, GParamSpec*, gpointer data) {
    static_cast<WebKitEngine*>(data)->deliver([](WebEngineClient& client) { client.didChangeTitle(); });
}

void WebKitEngine::onProgressChanged(GObject*, GParamSpec*, gpointer data) {
    static_cast<WebKitEngine*>(data)->deliver([](WebEngineClient& client) { client.didChangeEstimatedProgress(); });
}

void WebKitEngine::onBackForwardListChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    bool canGoBack = self->canGoBackImpl();
    if (canGoBack == self->m_couldGoBack) return;
    self->m_couldGoBack = canGoBack;
    self->deliver([](WebEngineClient& client) { client.didChangeCanGoBack(); });
}

void WebKitEngine::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    NSLog("web process of %@ ended (%d)", self->urlImpl(), static_cast<int>(reason));
    // WebKitGTK answers them with no value, which would read as a script giving nothing.
    for (auto& each : std::exchange(self->m_pendingScripts, {})) {
        if (auto pending = each.lock()) pending->answer(ScriptResult(WebErrors::scriptLost()));
    }
    self->reportEnded(self->m_navigation.processEnded(), WebErrors::urlError(-1));
    // The pages coming back are the first of a new web process: they load one at a time.
    self->m_process->webProcessEnded();
    // Pages of the other views of the context went with the shared process.
    bool endedItself = std::exchange(self->m_endedOwnProcess, false);
    self->m_lostPage = endedItself ? std::nullopt : self->urlImpl();
    self->comeBackIfVisible();
}

} // namespace platform
