#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlRequest.h"
#include "platform/foundation/Value.h"
#include "platform/web/KeyValueObservable.h"
#include "platform/web/WKNavigationDelegate.h"
#include "platform/web/WKUIDelegate.h"
#include "platform/web/WKWebViewConfiguration.h"
#include "platform/web/WebEngineView.h"

namespace platform {

// The modern engine kind: asynchronous script evaluation, navigation and UI delegates,
// and key-value reports of its properties ("estimatedProgress", "title", "URL",
// "canGoBack", "loading"). Made with std::make_shared.
class WKWebView : public WebEngineView {
public:
    explicit WKWebView(const Rect& frame = {}, const WKWebViewConfiguration& configuration = WKWebViewConfiguration());
    ~WKWebView() override;

    const WKWebViewConfiguration& configuration() const { return m_configuration; }

    // Neither delegate is owned.
    std::shared_ptr<WKNavigationDelegate> navigationDelegate() const { return m_navigationDelegate.lock(); }
    void setNavigationDelegate(std::weak_ptr<WKNavigationDelegate> delegate) { m_navigationDelegate = std::move(delegate); }
    std::shared_ptr<WKUIDelegate> UIDelegate() const { return m_uiDelegate.lock(); }
    void setUIDelegate(std::weak_ptr<WKUIDelegate> delegate) { m_uiDelegate = std::move(delegate); }

    // Virtual so that a kind of web view can see every request loaded into it.
    virtual void loadRequest(const UrlRequest& request);

    // The address shown (after redirects and links followed in the page).
    std::optional<Url> URL() const { return engine().url(); }
    std::string title() const { return engine().title(); }
    double estimatedProgress() const { return engine().estimatedProgress(); }

    // Runs the script in the page; the completion comes on a later turn of the main run
    // loop with the result (nullopt for undefined) or with the error the script raised.
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion);

    bool allowsBackForwardNavigationGestures() const { return m_allowsBackForwardGestures; }
    void setAllowsBackForwardNavigationGestures(bool allows) { m_allowsBackForwardGestures = allows; }

    // Key-value observation of the properties named above, while the Observation lasts.
    [[nodiscard]] Observation addObserver(std::weak_ptr<KeyValueObserver> observer, const std::string& keyPath,
                                          KeyValueObservingOptions options = {});

protected:
    bool decidePolicy(const NavigationAction& action) override;
    void createWindow(const NavigationAction& action) override;
    void didStartProvisionalNavigation(const Navigation& navigation) override;
    void didCommitNavigation(const Navigation& navigation) override;
    void didFinishNavigation(const Navigation& navigation) override;
    void didFailProvisionalNavigation(const Navigation& navigation, const Error& error) override;
    void didFailNavigation(const Navigation& navigation, const Error& error) override;
    void didChangeTitle() override;
    void didChangeUrl() override;
    void didChangeEstimatedProgress() override;
    void didChangeCanGoBack() override;

private:
    // The observed properties as last reported, so that each report carries the old value.
    struct ObservedValues {
        Value estimatedProgress = 0.0;
        Value title = "";
        Value url;
        Value canGoBack = false;
        Value loading = false;
    };
    void report(const char* keyPath, Value ObservedValues::*field, Value newValue);
    void reportLoading();
    template <typename Event>
    void tellNavigationDelegate(Event&& event);

    WKWebViewConfiguration m_configuration;
    std::weak_ptr<WKNavigationDelegate> m_navigationDelegate;
    std::weak_ptr<WKUIDelegate> m_uiDelegate;
    bool m_allowsBackForwardGestures = false;
    KeyValueObservable m_observers;
    ObservedValues m_observed;
};

} // namespace platform
