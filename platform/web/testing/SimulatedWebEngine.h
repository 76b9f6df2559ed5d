#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/testing/SimulatedCookieJar.h"
#include "platform/web/testing/SimulatedDocument.h"
#include "platform/web/testing/SimulatedSite.h"
#include "platform/web/WebEngine.h"

namespace platform {

// The headless engine of tests: it loads the pages of its context's SimulatedSite (and
// keeps the cookies they set in the context's jar), with
// every step on the main run loop's clock.
//
// A navigation: the decision on the next turn; when allowed, a navigation in progress is
// cancelled, progress 0.1 and "started"; one step later the response: a failure fails it,
// a redirect asks the decision for its target and takes one more step, a page is shown
// ("committed", progress 0.5, its cookies stored, its embedded frames each put to the
// decision); one step later "finished" (progress 1.0) or its failure after commit. Script
// evaluations answer the page shown when they are asked, after the site's script delay.
// Requests are reported as the platform's engines report them: "https://site" as
// "https://site/".
class SimulatedWebEngine : public WebEngine, public std::enable_shared_from_this<SimulatedWebEngine> {
public:
    SimulatedWebEngine(std::shared_ptr<WebEngineContext> context, std::shared_ptr<SimulatedSite> site,
                       std::shared_ptr<SimulatedCookieJar> cookies);
    ~SimulatedWebEngine() override;

    // The simulated engine behind a web view's engine, or nullptr for another backend.
    static SimulatedWebEngine* of(WebEngine& engine) { return dynamic_cast<SimulatedWebEngine*>(&engine); }

    // The user taps a link of the page shown (by its address). False, and nothing
    // happens, when the page has no such link. The navigation goes on from the next turn:
    // a same-frame link navigates, a new-window link is decided without a target frame
    // and then handed to the client's createWindow().
    bool tapLink(const std::string& address);

    // The page scrolls or changes size by itself (the user scrolled it, a script): it is
    // reported to the client on the next turn.
    void scrollPage(Point offset, Size contentSize);
    // Where the page is scrolled to, and the size of its content.
    Point pageOffset() const { return m_pageOffset; }

    const SimulatedDocument& document() const { return m_document; }
    // The shown pages' requests from the oldest, and the position of the one shown.
    const std::vector<UrlRequest>& backForwardList() const { return m_history; }
    int backForwardIndex() const { return m_historyIndex; }

protected:
    void loadImpl(const UrlRequest& request) override;
    void goBackImpl() override;
    bool canGoBackImpl() const override { return m_historyIndex > 0; }
    void reloadImpl() override;
    void stopLoadingImpl() override;
    std::optional<Url> urlImpl() const override;
    std::optional<UrlRequest> currentRequestImpl() const override;
    std::string titleImpl() const override { return m_document.page().title; }
    double estimatedProgressImpl() const override { return m_progress; }
    bool isLoadingImpl() const override { return m_navigation.has_value(); }
    void evaluateScriptImpl(const std::string& script, ScriptCompletion completion) override;
    ScriptResult evaluateScriptNowImpl(const std::string& script) override;
    // Goes as far as the content goes, as a page does, and reports where it came to rest.
    void scrollPageToImpl(Point offset) override;

private:
    // A main-frame navigation in progress.
    struct Pending {
        Navigation navigation;
        NavigationType type = NavigationType::Other;
        // Back and reload go to this entry of the list instead of adding one.
        std::optional<int> historyIndex;
        bool committed = false;
    };

    SimulatedSite& site() const { return *m_site; }
    // Runs `step` on a later turn (after `delay`) while this engine lives and, when
    // `navigationId` is given, while that navigation is still the one in progress. The
    // engine stays alive for the whole step, even if its owner lets it go meanwhile.
    void later(double delay, std::optional<std::uint64_t> navigationId, std::function<void()> step);
    bool isInProgress(std::uint64_t navigationId) const {
        return m_navigation && m_navigation->navigation.id == navigationId;
    }

    void navigate(NavigationAction action, std::optional<int> historyIndex);
    void begin(const NavigationAction& action, std::optional<int> historyIndex);
    void respond();
    void commit(const SimulatedPage& page);
    void finish();
    void failProvisionally(const Error& error);
    void cancelNavigation();
    void requestFrame(const std::string& address);
    void receive(const UrlRequest& request, bool mainFrame);
    void setProgress(double progress);
    ScriptResult runScript(const std::string& script);

    std::shared_ptr<SimulatedSite> m_site;
    std::shared_ptr<SimulatedCookieJar> m_cookies;
    SimulatedDocument m_document;
    std::optional<Pending> m_navigation;
    std::uint64_t m_lastNavigationId = 0;
    std::vector<UrlRequest> m_history;
    int m_historyIndex = -1;
    double m_progress = 0;
    Point m_pageOffset;
    Size m_pageContentSize;
};

} // namespace platform
