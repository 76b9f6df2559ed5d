#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/UIWebViewDelegate.h"
#include "platform/web/WKNavigationDelegate.h"
#include "platform/web/WKUIDelegate.h"
#include "platform/web/WebEngineView.h"
#include "tests/platform/webcontract/ContractBackend.h"
#include "web/NVWebViewProvider.h"

namespace parvela::test {

// Stands for a screen's delegate of either engine kind: records every request put to it
// and lets it load unless refused; loads a new-window request into the same web view, as
// the system's delegate does.
class ScreenDelegate : public platform::WKNavigationDelegate, public platform::WKUIDelegate, public platform::UIWebViewDelegate {
public:
    std::vector<std::string> checked;
    std::vector<std::string> refused;
    std::vector<long> failures;
    int finished = 0;

    int ends() const { return finished + static_cast<int>(failures.size()); }

    void decidePolicyForNavigationAction(platform::WKWebView&, const platform::NavigationAction& action,
                                         const DecisionHandler& handler) override;
    void didFinishNavigation(platform::WKWebView&, const platform::Navigation&) override { ++finished; }
    void didFailProvisionalNavigation(platform::WKWebView&, const platform::Navigation&, const platform::Error& error) override {
        failures.push_back(error.code);
    }
    std::shared_ptr<platform::WKWebView> createWebViewWithConfiguration(platform::WKWebView& webView,
                                                                        const platform::WKWebViewConfiguration&,
                                                                        const platform::NavigationAction& action,
                                                                        const platform::WindowFeatures&) override;

    bool shouldStartLoadWithRequest(platform::UIWebView&, const platform::UrlRequest& request, platform::NavigationType) override;
    void webViewDidFinishLoad(platform::UIWebView&) override { ++finished; }
    void didFailLoadWithError(platform::UIWebView&, const platform::Error& error) override { failures.push_back(error.code); }

private:
    bool allows(const std::string& address);
};

// The system's adapters over both engine kinds (NVWKWebView, NVWebView) on one backend.
class AdapterContract : public ContractTest {
protected:
    template <typename Kind>
    std::shared_ptr<Kind> makeView(std::shared_ptr<ScreenDelegate> screen) {
        auto view = std::make_shared<Kind>(platform::Rect{0, 64, 320, 455});
        view->setDelegateViews(std::move(screen));
        return view;
    }
    // Loads the path through the provider and waits for the load's end (a fatal failure
    // when it does not end: callers stop with ASSERT_NO_FATAL_FAILURE).
    void loadAndWait(NVWebViewProvider& view, const ScreenDelegate& screen, const std::string& path);
    void tapLink(platform::WebEngineView& view, const std::string& id) { backend().tapLink(view.engine(), id); }
    static std::string remembered(const NVWebViewProvider& view);
    // The address the view shows, "(none)" when it shows none.
    static std::string shown(const NVWebViewProvider& view);

    std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
};

} // namespace parvela::test
