#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/views/ScrollViewDelegate.h"
#include "platform/web/WebEngineContext.h"
#include "web/NVWebViewProvider.h"
#include "web/PVWebViewControllerProtocol.h"

class PVEmptyDataSetDelegate;
class PVUIWebViewDelegate;
class PVWKWebViewDelegate;
class PVWebViewRouter;

// The base of every web screen. It chooses the engine, builds the web view with its
// engine delegate, its router, a pull-to-refresh header and the empty state, loads the
// screen's default page, sends every navigation request through the router, keeps the
// page title, shows a load-progress bar while on screen, and answers a failed load with
// the offline check.
//
// A screen is a subclass made with platform::ViewController::make<T>() (or by a
// storyboard that has its class registered). It changes the base only through the
// virtual hooks below; an override of viewDidLoad, viewWillAppear, initWebViewRouter,
// finishLoadOrNavigation or deallocHandle calls the base's first.
class PVWebViewBaseController : public platform::ViewController,
                                public PVWebViewControllerProtocol,
                                public platform::ScrollViewDelegate {
public:
    static constexpr const char* cacheModelPreferenceKey = platform::WebEngineContext::cacheModelPreferenceKey;

    PVWebViewBaseController();
    ~PVWebViewBaseController() override;

    // ---- Hooks ----
    // Builds the router, the web view of the chosen engine with its delegate, loads
    // defaultURL, and adds the pull-to-refresh header and the empty state.
    virtual void initWebView();
    // A new, empty router; subclasses call this, then add their routes in order.
    virtual void initWebViewRouter();
    // The page loaded when the view loads; none loads nothing.
    virtual std::optional<std::string> defaultURL();
    // (0, 64, screen width, screen height - 113).
    virtual platform::Rect webViewRect();
    // Whether a class named "WKWebView" exists at run time.
    virtual bool shouldUseWKWebview();
    // Logs and records the address (an access token left out), then asks the router.
    bool checkURL(const platform::UrlRequest& request) override;
    // From the first load start on, the screen answers "hideEmptyTemplate".
    void startLoadWebView() override;
    // Ends a running refresh and takes the page's title into navigationBarTitle.
    void finishLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                const std::shared_ptr<NVWebViewProvider>& webView) override;
    // Starts the offline check; a failure that is not a cancellation makes the failed
    // address the pull-to-refresh target.
    void failLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                              const platform::Error& error) override;
    // The teardown, run while the screen is still whole (subclass included).
    virtual void deallocHandle();
    // The back action: nothing here.
    virtual void backHandleImplementation() {}

    // ---- Other operations ----
    // The view controller's view, which the engine delegates know through the protocol.
    const std::shared_ptr<platform::View>& view() override { return ViewController::view(); }
    void initWKWebView();
    void initUIWebView();
    void wkWebProgress() {}
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) override;
    void setEmptyDelegate();
    void initProgressView();
    void removeProgressView();
    void displayEmptyTemplate();
    void hideEmptyTemplate();
    // The pull-to-refresh action: reloads the page, or after a failure loads the stored
    // "refreshHTML".
    void refreshAction();

    // ---- Fields ----
    bool isLoadSuccess() const { return m_isLoadSuccess; }
    void setIsLoadSuccess(bool success) { m_isLoadSuccess = success; }
    const std::shared_ptr<PVEmptyDataSetDelegate>& emptyDataDelegate() const { return m_emptyDataDelegate; }
    void setEmptyDataDelegate(std::shared_ptr<PVEmptyDataSetDelegate> delegate);
    const std::shared_ptr<PVUIWebViewDelegate>& uiWebViewDelegate() const { return m_uiWebViewDelegate; }
    void setUiWebViewDelegate(std::shared_ptr<PVUIWebViewDelegate> delegate);
    const std::shared_ptr<PVWKWebViewDelegate>& wkWebViewDelegate() const { return m_wkWebViewDelegate; }
    void setWkWebViewDelegate(std::shared_ptr<PVWKWebViewDelegate> delegate);
    const std::shared_ptr<NVWebViewProvider>& webView() const override { return m_webView; }
    void setWebView(std::shared_ptr<NVWebViewProvider> webView) { m_webView = std::move(webView); }
    const std::shared_ptr<PVWebViewRouter>& webViewRouter() const { return m_webViewRouter; }
    void setWebViewRouter(std::shared_ptr<PVWebViewRouter> router);
    const std::optional<std::string>& navigationBarTitle() const { return m_navigationBarTitle; }
    void setNavigationBarTitle(std::optional<std::string> title) { m_navigationBarTitle = std::move(title); }

protected:
    void viewDidLoad() override;
    // A new progress bar at every appearance.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Runs deallocHandle.
    void willDeallocate() override;

    // This screen as the shared owner sees it (during and after viewDidLoad).
    std::shared_ptr<PVWebViewBaseController> sharedSelf();

private:
    bool m_isLoadSuccess = false;
    std::shared_ptr<PVEmptyDataSetDelegate> m_emptyDataDelegate;
    std::shared_ptr<PVUIWebViewDelegate> m_uiWebViewDelegate;
    std::shared_ptr<PVWKWebViewDelegate> m_wkWebViewDelegate;
    std::shared_ptr<NVWebViewProvider> m_webView;
    std::shared_ptr<PVWebViewRouter> m_webViewRouter;
    std::optional<std::string> m_navigationBarTitle;

    // The key-value observation of "estimatedProgress" by the WKWebView delegate.
    platform::Observation m_progressObservation;
    platform::Observation m_hideEmptyObservation;
    platform::Observation m_displayEmptyObservation;
    bool m_deallocHandled = false;
};
