/*
 * Drives a headless engine through simulated navigations on the main run loop. Load, back, reload
 * and tapLink hand a main-frame action to navigate, which asks for the policy on the next turn and
 * begins the navigation. After that, respond, commit and finish each follow after the site's step
 * delay. Every delayed step goes through later, which drops it once the engine is gone or its
 * navigation id is no longer the one in m_navigation, so starting, stopping or failing a
 * navigation ends its remaining steps.
 */
#include "platform/web/testing/SimulatedWebEngine.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/web/WebErrors.h"

namespace platform {

namespace {

// Progress after the start, at commit and at the end; setProgress reports only changes.
constexpr double startProgress = 0.1;
constexpr double committedProgress = 0.5;
constexpr double finalProgress = 1.0;

// The request as the platform's engines report it: an http(s) address with a host and no
// path has the path "/" ("https://site" is asked for, and reported, as "https://site/").
UrlRequest asEngineReports(UrlRequest request) {
    const std::optional<Url>& url = request.url();
    if (!url || !url->host() || !url->path().empty() || (url->scheme() != "http" && url->scheme() != "https")) {
        return request;
    }
    std::string text = url->absoluteString();
    size_t authority = text.find("//") + 2;
    size_t pathPlace = std::min(text.find_first_of("?#", authority), text.size());
    request.setUrl(Url::fromString(text.insert(pathPlace, "/")));
    return request;
}

NavigationAction mainFrameAction(UrlRequest request, NavigationType type) {
    return NavigationAction{asEngineReports(std::move(request)), type, FrameInfo{true}};
}

} // namespace

SimulatedWebEngine::SimulatedWebEngine(std::shared_ptr<WebEngineContext> context, std::shared_ptr<SimulatedSite> site,
                                       std::shared_ptr<SimulatedCookieJar> cookies)
    : WebEngine(std::move(context)), m_site(std::move(site)), m_cookies(std::move(cookies)) {}

SimulatedWebEngine::~SimulatedWebEngine() = default;

void SimulatedWebEngine::later(double delay, std::optional<std::uint64_t> navigationId, std::function<void()> step) {
    auto run = [weak = weak_from_this(), navigationId, step = std::move(step)] {
        auto self = weak.lock();
        if (!self) return;
        // A stopped, failed or replaced navigation has another id or none, so its queued steps end
        // here.
        if (navigationId && !self->isInProgress(*navigationId)) return;
        step();
    };
    if (delay > 0) {
        RunLoop::main().postAfter(delay, std::move(run));
    } else {
        RunLoop::main().post(std::move(run));
    }
}

void SimulatedWebEngine::scrollPage(Point offset, Size contentSize) {
    // Stored at once, so pageOffset() and scrollPageToImpl's clamp see the new values before the
    // client hears of them.
    m_pageOffset = offset;
    m_pageContentSize = contentSize;
    later(0, std::nullopt, [this, offset, contentSize] {
        notifyClient([&](WebEngineClient& client) { client.didChangePageScroll(offset, contentSize); });
    });
}

// For content 800 by 2000, asking for (-5, 2500) comes to rest at (0, 2000); a negative size
// counts as zero, which keeps the clamp range valid.
void SimulatedWebEngine::scrollPageToImpl(Point offset) {
    // The page cannot know the viewport here; it keeps within its content.
    Point rest{std::clamp(offset.x, 0.0, std::max(0.0, m_pageContentSize.width)),
               std::clamp(offset.y, 0.0, std::max(0.0, m_pageContentSize.height))};
    scrollPage(rest, m_pageContentSize);
}

void SimulatedWebEngine::loadImpl(const UrlRequest& request) {
    // With no history index, the commit adds the page after the shown entry and drops any entries
    // ahead of it.
    navigate(mainFrameAction(request, NavigationType::Other), std::nullopt);
}

void SimulatedWebEngine::goBackImpl() {
    // Targets the entry before the shown one; at commit that entry is replaced by the request as
    // loaded.
    int index = m_historyIndex - 1;
    navigate(mainFrameAction(m_history[index], NavigationType::BackForward), index);
}

void SimulatedWebEngine::reloadImpl() {
    navigate(mainFrameAction(*m_document.request(), NavigationType::Reload), m_historyIndex);
}

void SimulatedWebEngine::stopLoadingImpl() {
    if (!m_navigation) return;
    // Cleared before the client hears, so isLoading is already false and every step queued for
    // this navigation is dropped; the failure comes on the next turn.
    Pending stopped = std::move(*m_navigation);
    m_navigation.reset();
    later(0, std::nullopt, [this, stopped] {
        setProgress(finalProgress);
        notifyClient([&](WebEngineClient& client) {
            if (stopped.committed) {
                client.didFailNavigation(stopped.navigation, WebErrors::cancelled());
            } else {
                client.didFailProvisionalNavigation(stopped.navigation, WebErrors::cancelled());
            }
        });
    });
}

std::optional<Url> SimulatedWebEngine::urlImpl() const {
    return m_document.request() ? m_document.request()->url() : std::nullopt;
}

std::optional<UrlRequest> SimulatedWebEngine::currentRequestImpl() const {
    // While loading, the pending request comes first, including a redirect target once respond has
    // switched to it.
    if (m_navigation) return m_navigation->navigation.request;
    return m_document.request();
}

bool SimulatedWebEngine::tapLink(const std::string& address) {
    const auto& links = m_document.page().links;
    auto link = std::find_if(links.begin(), links.end(), [&](const SimulatedLink& each) { return each.address == address; });
    UrlRequest request = UrlRequest::withString(address);
    // A tap counts only for a link of the shown page whose address also parses.
    if (link == links.end() || !request.url()) return false;

    NavigationAction action = mainFrameAction(std::move(request), NavigationType::LinkActivated);
    action.request.setSourceURL(url());
    if (link->target == LinkTarget::SameFrame) {
        navigate(std::move(action), std::nullopt);
        return true;
    }
    // A new window has no target frame, and nothing is navigated here; the decision and
    // createWindow come on the next turn.
    action.targetFrame.reset();
    later(0, std::nullopt, [this, action] {
        if (decidePolicy(action)) notifyClient([&](WebEngineClient& client) { client.createWindow(action); });
    });
    return true;
}

void SimulatedWebEngine::navigate(NavigationAction action, std::optional<int> historyIndex) {
    later(0, std::nullopt, [this, action = std::move(action), historyIndex] {
        // The policy is asked on the next turn, so a load call returns before the client decides.
        if (decidePolicy(action)) begin(action, historyIndex);
    });
}

void SimulatedWebEngine::begin(const NavigationAction& action, std::optional<int> historyIndex) {
    // The previous navigation reports its cancellation before this one reports its start.
    cancelNavigation();
    std::uint64_t id = ++m_lastNavigationId;
    m_navigation = Pending{Navigation{id, action.request}, action.navigationType, historyIndex, false};
    Navigation started = m_navigation->navigation;
    notifyClient([&](WebEngineClient& client) { client.didStartProvisionalNavigation(started); });
    // The client may stop or replace the navigation from its start callback.
    if (!isInProgress(id)) return;
    setProgress(startProgress);
    later(site().stepDelay(), id, [this] { respond(); });
}

void SimulatedWebEngine::respond() {
    std::uint64_t id = m_navigation->navigation.id;
    UrlRequest request = m_navigation->navigation.request;
    std::string address = request.absoluteString();
    // A blank address is shown without asking the site, and no request is recorded for it.
    if (address == "about:blank") {
        commit(SimulatedPage{});
        return;
    }
    const SimulatedPage* served = site().page(address);
    if (!served) {
        // With no page, an address that has a scheme fails as an unknown host, and one without a
        // scheme as unsupported.
        bool hasScheme = request.url()->scheme().has_value();
        failProvisionally(WebErrors::urlError(hasScheme ? UrlErrorCode::cannotFindHost : UrlErrorCode::unsupportedUrl));
        return;
    }
    SimulatedPage page = *served;
    // The site records the request before the page's own failure is checked, so a failing page
    // still shows as received.
    receive(request, true);
    if (page.failure) {
        failProvisionally(WebErrors::urlError(*page.failure));
        return;
    }
    if (page.redirectTo) {
        UrlRequest target = UrlRequest::withString(*page.redirectTo);
        if (!target.url()) {
            failProvisionally(WebErrors::urlError(UrlErrorCode::badUrl));
            return;
        }
        NavigationAction redirect = mainFrameAction(target, NavigationType::Other);
        redirect.isRedirect = true;
        redirect.request.setSourceURL(request.url());
        // The decision is asked synchronously, and the client may stop or replace the navigation
        // inside it, so the id is checked again.
        bool allowed = decidePolicy(redirect);
        if (!isInProgress(id)) return;
        if (!allowed) {
            failProvisionally(WebErrors::interruptedByPolicyChange());
            return;
        }
        // The same navigation, under the same id, now heads to the target and takes one more step
        // through respond.
        m_navigation->navigation.request = redirect.request;
        later(site().stepDelay(), id, [this] { respond(); });
        return;
    }
    commit(page);
}

void SimulatedWebEngine::commit(const SimulatedPage& page) {
    Pending& pending = *m_navigation;
    pending.committed = true;
    std::uint64_t id = pending.navigation.id;
    Navigation committed = pending.navigation;

    // Captured before the document changes, so each change notice below fires only when its value
    // differs.
    std::optional<Url> oldUrl = url();
    std::string oldTitle = title();
    bool couldGoBack = canGoBack();

    m_document = SimulatedDocument(committed.request, page);
    m_cookies->setCookies(*committed.request.url(), page.cookies);
    if (pending.historyIndex) {
        m_historyIndex = *pending.historyIndex;
        m_history[m_historyIndex] = committed.request;
    } else {
        // For history [A, B, C] shown at B (index 1), a new page D truncates the list to [A, B],
        // appends D and moves to index 2.
        m_history.resize(m_historyIndex + 1);
        m_history.push_back(committed.request);
        ++m_historyIndex;
    }

    setProgress(committedProgress);
    notifyClient([&](WebEngineClient& client) { client.didCommitNavigation(committed); });
    if (url() != oldUrl) notifyClient([](WebEngineClient& client) { client.didChangeUrl(); });
    if (title() != oldTitle) notifyClient([](WebEngineClient& client) { client.didChangeTitle(); });
    if (canGoBack() != couldGoBack) notifyClient([](WebEngineClient& client) { client.didChangeCanGoBack(); });

    for (const std::string& frame : page.frames) {
        // Each frame's policy decision may stop or replace this navigation, and then the remaining
        // frames and finish are skipped.
        if (!isInProgress(id)) return;
        requestFrame(frame);
    }
    if (isInProgress(id)) later(site().stepDelay(), id, [this] { finish(); });
}

void SimulatedWebEngine::finish() {
    Pending finished = std::move(*m_navigation);
    m_navigation.reset();
    setProgress(finalProgress);
    // A failure after commit leaves the document incomplete and requests no injected frames.
    if (auto code = m_document.page().failureAfterCommit) {
        notifyClient([&](WebEngineClient& client) { client.didFailNavigation(finished.navigation, WebErrors::urlError(*code)); });
        return;
    }
    m_document.setComplete();
    notifyClient([&](WebEngineClient& client) { client.didFinishNavigation(finished.navigation); });
    // Frames that scripts added while the page loaded come once it has loaded.
    for (const std::string& frame : m_document.takeInjectedFrames()) requestFrame(frame);
}

void SimulatedWebEngine::failProvisionally(const Error& error) {
    // Cleared first, so the client sees no load in progress when it hears of the failure.
    Pending failed = std::move(*m_navigation);
    m_navigation.reset();
    setProgress(finalProgress);
    notifyClient([&](WebEngineClient& client) { client.didFailProvisionalNavigation(failed.navigation, error); });
}

void SimulatedWebEngine::cancelNavigation() {
    // Reports at once and leaves progress alone, since begin starts the next navigation right
    // after.
    if (!m_navigation) return;
    Pending cancelled = std::move(*m_navigation);
    m_navigation.reset();
    notifyClient([&](WebEngineClient& client) {
        if (cancelled.committed) {
            client.didFailNavigation(cancelled.navigation, WebErrors::cancelled());
        } else {
            client.didFailProvisionalNavigation(cancelled.navigation, WebErrors::cancelled());
        }
    });
}

void SimulatedWebEngine::requestFrame(const std::string& address) {
    UrlRequest request = asEngineReports(UrlRequest::withString(address));
    if (!request.url()) return;
    request.setSourceURL(url());
    // Sub-frame requests go to the decision too, but only those the site has a page for reach the
    // site.
    if (!decidePolicy(NavigationAction{request, NavigationType::Other, FrameInfo{false}})) return;
    if (site().page(request.absoluteString())) receive(request, false);
}

void SimulatedWebEngine::receive(const UrlRequest& request, bool mainFrame) {
    UrlRequest sent = request;
    // The site sees the engine's user agent and the jar's cookies for the request's own URL.
    sent.setValueForHTTPHeaderField(userAgent(), "User-Agent");
    sent.setValueForHTTPHeaderField(m_cookies->cookieHeader(*request.url()), "Cookie");
    site().receive(ReceivedRequest{std::move(sent), mainFrame});
}

void SimulatedWebEngine::setProgress(double progress) {
    if (progress == m_progress) return;
    m_progress = progress;
    notifyClient([](WebEngineClient& client) { client.didChangeEstimatedProgress(); });
}

ScriptResult SimulatedWebEngine::runScript(const std::string& script) {
    std::optional<Url> shown = url();
    SimulatedDocument::Environment environment{userAgent(), ""};
    if (shown) environment.cookies = m_cookies->cookieHeader(*shown).value_or("");
    ScriptResult result = m_document.evaluate(script, environment);
    // A frame added to a page that has loaded comes at once (on the next turn).
    if (m_document.isComplete()) {
        for (const std::string& frame : m_document.takeInjectedFrames()) {
            later(0, std::nullopt, [this, frame] { requestFrame(frame); });
        }
    }
    return result;
}

void SimulatedWebEngine::evaluateScriptImpl(const std::string& script, ScriptCompletion completion) {
    // A dropped completion is answered by the seam with a "lost" error.
    if (site().losesScripts()) return;
    // runScript is called here, when the capture is made, so the answer reflects the page shown at
    // the call; only its delivery waits for the script delay.
    later(site().scriptDelay(), std::nullopt, [completion = std::move(completion), result = runScript(script)] {
        completion(result);
    });
}

ScriptResult SimulatedWebEngine::evaluateScriptNowImpl(const std::string& script) {
    // The loss is answered at once with a lost-script error, since there is no completion to drop.
    if (site().losesScripts()) return WebErrors::scriptLost();
    return runScript(script);
}

} // namespace platform
