#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "web/PVWebViewBaseController.h"
#include "web/PVWebViewRoute.h"
#include "web/PVWebViewRouter.h"

namespace parvela::test {

// Takes the addresses in its set and answers that they are handled natively.
class RefusingRoute : public PVWebViewRoute {
public:
    explicit RefusingRoute(std::shared_ptr<std::set<std::string>> refused) : m_refused(std::move(refused)) {}
    bool matches(const platform::UrlRequest& request) override { return m_refused->contains(request.absoluteString()); }
    bool process(const platform::UrlRequest&) override { return false; }

private:
    std::shared_ptr<std::set<std::string>> m_refused;
};

// A web screen as the later screens make one: it overrides hooks, calls the base's, and
// records what happened into a journal that outlives it.
class RecordingScreen : public PVWebViewBaseController {
public:
    struct Journal {
        std::vector<std::string> events;
        std::vector<std::string> checked;
        std::set<std::string> refused;
    };

    explicit RecordingScreen(std::shared_ptr<Journal> journal, std::optional<std::string> address)
        : m_journal(std::move(journal)), m_address(std::move(address)) {}

    void initWebViewRouter() override {
        PVWebViewBaseController::initWebViewRouter();
        webViewRouter()->addRoute(std::make_shared<RefusingRoute>(
            std::shared_ptr<std::set<std::string>>(m_journal, &m_journal->refused)));
        m_journal->events.push_back("router");
    }
    std::optional<std::string> defaultURL() override {
        m_journal->events.push_back(webView() ? "defaultURL" : "defaultURL before the web view");
        return m_address;
    }
    bool checkURL(const platform::UrlRequest& request) override {
        m_journal->checked.push_back(request.absoluteString());
        return PVWebViewBaseController::checkURL(request);
    }
    void finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                const std::shared_ptr<NVWebViewProvider>& webView) override {
        PVWebViewBaseController::finishLoadOrNavigation(request, webView);
        m_journal->events.push_back("finished " + navigationBarTitle().value_or("(none)"));
    }
    void deallocHandle() override {
        PVWebViewBaseController::deallocHandle();
        // Reads this subclass's own member: the object is still whole here.
        m_journal->events.push_back("dealloc " + m_address.value_or("(none)"));
    }

private:
    std::shared_ptr<Journal> m_journal;
    std::optional<std::string> m_address;
};

// The two engine paths a screen can take.
enum class Engine { WK, UI };

inline std::string engineName(const ::testing::TestParamInfo<Engine>& param) {
    return param.param == Engine::WK ? "WKWebView" : "UIWebView";
}

} // namespace parvela::test
