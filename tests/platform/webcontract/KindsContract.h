#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/UIWebView.h"
#include "platform/web/UIWebViewDelegate.h"
#include "platform/web/WKNavigationDelegate.h"
#include "platform/web/WKUIDelegate.h"
#include "platform/web/WKWebView.h"
#include "tests/platform/webcontract/ContractBackend.h"

namespace parvela::test {

// A WKWebView's delegates, writing down what they are told ("decide <address>", "start",
// "finish", "fail-provisional <code>", "create <address>"): they allow, cancel or never
// answer, and hand a new window the view they are given.
class RecordingNavigationDelegate : public platform::WKNavigationDelegate, public platform::WKUIDelegate {
public:
    enum class Answer { Allow, Cancel, Never };
    Answer answer = Answer::Allow;
    std::vector<std::string> calls;
    std::shared_ptr<platform::WKWebView> windowToOpen;
    // The title the view gave when its load finished.
    std::string titleAtFinish;

    int ends() const;

    void decidePolicyForNavigationAction(platform::WKWebView&, const platform::NavigationAction& action,
                                         const DecisionHandler& handler) override;
    void didStartProvisionalNavigation(platform::WKWebView&, const platform::Navigation&) override { calls.push_back("start"); }
    void didFinishNavigation(platform::WKWebView& webView, const platform::Navigation&) override;
    void didFailProvisionalNavigation(platform::WKWebView&, const platform::Navigation&, const platform::Error& error) override {
        calls.push_back("fail-provisional " + std::to_string(error.code));
    }
    std::shared_ptr<platform::WKWebView> createWebViewWithConfiguration(platform::WKWebView&,
                                                                        const platform::WKWebViewConfiguration&,
                                                                        const platform::NavigationAction& action,
                                                                        const platform::WindowFeatures&) override;
};

// A UIWebView's delegate, writing down what it is told ("should <address>", "start",
// "finish <request>", "fail <code> <request>") and letting every request load.
class RecordingWebViewDelegate : public platform::UIWebViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<platform::NavigationType> types;

    int ends() const;

    bool shouldStartLoadWithRequest(platform::UIWebView&, const platform::UrlRequest& request, platform::NavigationType type) override;
    void webViewDidStartLoad(platform::UIWebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(platform::UIWebView& webView) override;
    void didFailLoadWithError(platform::UIWebView& webView, const platform::Error& error) override;
};

// The two engine kinds (WKWebView, UIWebView) on one backend, each with a recording
// delegate.
class KindsContract : public ContractTest {
protected:
    std::shared_ptr<platform::WKWebView> makeWKWebView(const platform::WKWebViewConfiguration& configuration = {});
    std::shared_ptr<platform::UIWebView> makeUIWebView();
    // Loads the path and waits for the load's end as the delegate hears it.
    void loadAndWait(platform::WKWebView& webView, const std::string& path);
    void loadAndWait(platform::UIWebView& webView, const std::string& path);

    std::shared_ptr<RecordingNavigationDelegate> navigationDelegate = std::make_shared<RecordingNavigationDelegate>();
    std::shared_ptr<RecordingWebViewDelegate> webViewDelegate = std::make_shared<RecordingWebViewDelegate>();
};

} // namespace parvela::test
