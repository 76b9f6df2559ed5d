/*
 * Builds and runs a web screen. viewDidLoad calls initWebView, which makes the router and one
 * engine's web view and delegate, adds the web view, loads defaultURL, then adds the
 * pull-to-refresh header and the empty-state delegate. The engine delegates call back through
 * checkURL, startLoadWebView, finishLoadOrNavigation and failLoadOrNavigation. A failure clears
 * m_isLoadSuccess and stores the failed address, which refreshAction then loads instead of
 * reloading. Two notification observers, registered at the first load start and the first failure,
 * show and hide the empty state. Each appearance builds a progress bar, each disappearance removes
 * it, and the three observations end once in deallocHandle.
 */
#include "web/PVWebViewBaseController.h"

#include "core/PVNetWorkManager.h"
#include "core/PVStoredSettings.h"
#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "platform/components/EmptyDataSetView.h"
#include "platform/components/PullToRefreshHeader.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redaction.h"
#include "platform/foundation/SharedAs.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/views/View.h"
#include "platform/web/ClassRegistry.h"
#include "web/NVWKWebView.h"
#include "web/NVWebView.h"
#include "web/PVEmptyDataSetDelegate.h"
#include "web/PVIsShowSlide.h"
#include "web/PVShareCookiesManager.h"
#include "web/PVUIWebViewDelegate.h"
#include "web/PVWKWebViewDelegate.h"
#include "web/PVWebViewRouter.h"

namespace {

// The key path the WK delegate checks in observeValueForKeyPath; both places must use the same
// text.
constexpr const char* estimatedProgressKeyPath = "estimatedProgress";

// The address text as it may be logged or stored: without an access token's value.
std::optional<std::string> safeAddress(const std::optional<platform::UrlRequest>& request) {
    // No request or no URL gives nullopt, which checkURL stores as an absent value and
    // failLoadOrNavigation skips.
    if (!request || !request->url()) return std::nullopt;
    return platform::withoutAccessToken(request->url()->absoluteString());
}

} // namespace

PVWebViewBaseController::PVWebViewBaseController() = default;

PVWebViewBaseController::~PVWebViewBaseController() = default;

std::shared_ptr<PVWebViewBaseController> PVWebViewBaseController::sharedSelf() {
    return std::static_pointer_cast<PVWebViewBaseController>(shared_from_this());
}

void PVWebViewBaseController::setEmptyDataDelegate(std::shared_ptr<PVEmptyDataSetDelegate> delegate) {
    m_emptyDataDelegate = std::move(delegate);
}

void PVWebViewBaseController::setUiWebViewDelegate(std::shared_ptr<PVUIWebViewDelegate> delegate) {
    m_uiWebViewDelegate = std::move(delegate);
}

void PVWebViewBaseController::setWkWebViewDelegate(std::shared_ptr<PVWKWebViewDelegate> delegate) {
    m_wkWebViewDelegate = std::move(delegate);
}

void PVWebViewBaseController::setWebViewRouter(std::shared_ptr<PVWebViewRouter> router) {
    m_webViewRouter = std::move(router);
}

// ---- Set-up ----

void PVWebViewBaseController::viewDidLoad() {
    ViewController::viewDidLoad();
    initWebView();
    // Starts true, so a pull-to-refresh before any failure reloads. In this file only
    // failLoadOrNavigation changes it after this line.
    m_isLoadSuccess = true;
    PVIsShowSlide::isShowScrollSlide(*m_webView);
    // The screen itself is the scroll delegate, which pins the horizontal offset and ends
    // refreshes on deceleration.
    m_webView->scrollView()->setDelegate(platform::sharedAs<platform::ScrollViewDelegate>(*this));
}

void PVWebViewBaseController::initWebView() {
    // The routes are in place before anything loads.
    initWebViewRouter();
    if (shouldUseWKWebview()) {
        initWKWebView();
    } else {
        initUIWebView();
    }
    // Its frame is the screen's W and H less the bars: it follows the screen's view as the
    // window resizes.
    m_webView->providerView()->setAutoresizingMask(platform::Autoresizing::FlexibleWidth |
                                                   platform::Autoresizing::FlexibleHeight);
    view()->addSubview(m_webView->providerView());
    m_webView->loadRequestFromString(defaultURL());

    // Weak: the header lives in the web view's scroll view, which the screen owns, so a strong
    // capture would keep the screen alive through its own subview.
    std::weak_ptr<PVWebViewBaseController> weakSelf = sharedSelf();
    auto header = std::make_shared<platform::PullToRefreshHeader>([weakSelf] {
        if (auto screen = weakSelf.lock()) screen->refreshAction();
    });
    m_webView->scrollView()->addSubview(header);
    // Runs after the web view exists, because the empty state attaches to its scroll view.
    setEmptyDelegate();
}

void PVWebViewBaseController::initWebViewRouter() {
    m_webViewRouter = std::make_shared<PVWebViewRouter>();
}

std::optional<std::string> PVWebViewBaseController::defaultURL() {
    return PVSiteRoot();
}

platform::Rect PVWebViewBaseController::webViewRect() {
    platform::Size screen = platform::Screen::main().bounds().size;
    // Worked example: on a 320×568 screen this gives (0, 64, 320, 568 − 69 − 44 = 455).
    return {0, 64, screen.width, screen.height - 69 - 44};
}

bool PVWebViewBaseController::shouldUseWKWebview() {
    // A non-null class lookup converts to true, so the engine is chosen at run time.
    return platform::ClassRegistry::classNamed("WKWebView");
}

void PVWebViewBaseController::initWKWebView() {
    // The delegate is built first because both the observation and setDelegateViews need it.
    m_wkWebViewDelegate = std::make_shared<PVWKWebViewDelegate>(sharedSelf());
    auto webView = std::make_shared<NVWKWebView>(webViewRect(), *PVShareCookiesManager::shareCookies()->wkWebViewCookies());
    m_webView = webView;
    // The observation token is kept so that deallocHandle can end it. Without it, the delegate
    // would keep receiving progress from a web view whose screen is gone.
    m_progressObservation =
        webView->addObserver(m_wkWebViewDelegate, estimatedProgressKeyPath, platform::KeyValueObservingOptions{true, false});
    webView->setDelegateViews(m_wkWebViewDelegate);
}

void PVWebViewBaseController::initUIWebView() {
    m_webView = std::make_shared<NVWebView>(webViewRect());
    m_uiWebViewDelegate = std::make_shared<PVUIWebViewDelegate>(sharedSelf());
    // This path adds no progress observation; webViewprogress sets up its estimator at each
    // appearance instead.
    m_webView->setDelegateViews(m_uiWebViewDelegate);
}

void PVWebViewBaseController::setEmptyDelegate() {
    std::shared_ptr<PVWebViewControllerProtocol> host = sharedSelf();
    // One object serves as both the empty-set delegate and its source. It reaches the screen only
    // through the protocol.
    m_emptyDataDelegate = std::make_shared<PVEmptyDataSetDelegate>(host);
    auto& scrollView = *m_webView->scrollView();
    platform::setEmptyDataSetDelegate(scrollView, m_emptyDataDelegate);
    platform::setEmptyDataSetSource(scrollView, m_emptyDataDelegate);
}

// ---- Appearance and progress ----

void PVWebViewBaseController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    initProgressView();
}

void PVWebViewBaseController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    removeProgressView();
}

void PVWebViewBaseController::initProgressView() {
    // If both delegates were ever set, the WK one wins, both here and in removeProgressView.
    if (m_wkWebViewDelegate) {
        m_wkWebViewDelegate->initWebProgress();
    } else if (m_uiWebViewDelegate) {
        m_uiWebViewDelegate->webViewprogress();
    }
}

void PVWebViewBaseController::removeProgressView() {
    if (m_wkWebViewDelegate) {
        // The bar leaves the view but stays in m_wkProgressView until the next appearance replaces
        // it, so progress updates in between still move the detached bar.
        if (const auto& bar = m_wkWebViewDelegate->wkProgressView()) bar->removeFromSuperview();
    } else if (m_uiWebViewDelegate) {
        m_uiWebViewDelegate->removeProgressViewFromParent();
    }
}

// ---- The engine delegate's calls ----

bool PVWebViewBaseController::checkURL(const platform::UrlRequest& request) {
    // Runs for every request of every frame: the address is logged and stored under
    // titleIdentifier each time, and a request without a URL stores an absent value.
    std::optional<std::string> address = safeAddress(request);
    platform::NSLog("URL load : %@", address);
    ObjectCommon::saveToUserDefaultsWithValue(address ? std::optional<platform::Value>(*address) : std::nullopt,
                                              PVStoredSettings::titleIdentifier);
    // With no router, every request loads.
    return m_webViewRouter ? m_webViewRouter->route(request) : true;
}

void PVWebViewBaseController::startLoadWebView() {
    // Registers only once; later load starts return here while the observation is active.
    if (m_hideEmptyObservation.isActive()) return;
    std::weak_ptr<PVWebViewBaseController> weakSelf = sharedSelf();
    m_hideEmptyObservation = platform::NotificationCenter::defaultCenter().addObserver(
        PVNetWorkManager::hideEmptyTemplateName, [weakSelf](const platform::Notification&) {
            if (auto screen = weakSelf.lock()) screen->hideEmptyTemplate();
        });
}

void PVWebViewBaseController::finishLoadOrNavigation(const std::optional<platform::UrlRequest>&,
                                                     const std::shared_ptr<NVWebViewProvider>&) {
    // Both parameters are ignored; the work is done on m_webView.
    if (!m_webView) return;
    if (auto header = platform::PullToRefreshHeader::of(*m_webView->scrollView()); header && header->isRefreshing()) {
        header->endRefreshing();
    }
    // Held for the waits below: a teardown of the screen inside them cannot take it away.
    std::shared_ptr<NVWebViewProvider> webView = m_webView;
    // The style scripts go first and unanswered: the title's one wait covers all three.
    PVIsShowSlide::copyIsForbidden(*webView);
    m_navigationBarTitle = webView->stringByEvaluatingJavaScriptFromString("document.title");
    // Every finished load sets the engine's cache-model preference to 0.
    platform::UserDefaults::standard().setObject(platform::Value(0), cacheModelPreferenceKey);
}

void PVWebViewBaseController::failLoadOrNavigation(const std::optional<platform::UrlRequest>& request,
                                                   const platform::Error& error) {
    // A manager of its own: its handlers answer this failure.
    std::make_shared<PVNetWorkManager>()->monitoringNetWorkState(view(), nullptr, m_webView);
    // Registered at the first failure only; later failures reuse it. The observer is added even
    // for the error case that returns below.
    if (!m_displayEmptyObservation.isActive()) {
        std::weak_ptr<PVWebViewBaseController> weakSelf = sharedSelf();
        m_displayEmptyObservation = platform::NotificationCenter::defaultCenter().addObserver(
            PVNetWorkManager::displayEmptyTemplateName, [weakSelf](const platform::Notification&) {
                if (auto screen = weakSelf.lock()) screen->displayEmptyTemplate();
            });
    }
    // An error in the URL domain with code -999 ends here. m_isLoadSuccess keeps its value, and no
    // refresh target is stored.
    if (error.domain == platform::ErrorDomain::url && error.code == -999) return;

    m_isLoadSuccess = false;
    std::optional<std::string> address = safeAddress(request);
    platform::NSLog("加载失败:%@", address);
    // An empty or missing address leaves refreshHTML holding the previously failed address.
    if (address && !address->empty()) {
        ObjectCommon::saveToUserDefaultsWithValue(platform::Value(*address), PVStoredSettings::refreshHTML);
    }
}

// ---- Pull-to-refresh and scrolling ----

void PVWebViewBaseController::refreshAction() {
    platform::NSLog("isloadSuccess:%@", m_isLoadSuccess ? "yes" : "no");
    if (!m_webView) return;
    // After a failure, every refresh loads the stored refreshHTML until something sets
    // m_isLoadSuccess back to true.
    if (m_isLoadSuccess) {
        m_webView->reload();
    } else {
        m_webView->loadRequestFromString(
            platform::UserDefaults::standard().stringForKey(PVStoredSettings::refreshHTML));
    }
}

void PVWebViewBaseController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    platform::Point offset = scrollView.contentOffset();
    // Pins horizontal scrolling: an offset of (12, 300) becomes (0, 300). An offset already at x 0
    // is not touched.
    if (offset.x != 0) scrollView.setContentOffset({0, offset.y});
}

void PVWebViewBaseController::scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) {
    // A negative y means the header is still pulled down, so a refresh started by the pull is left
    // running.
    if (scrollView.contentOffset().y < 0) return;
    if (auto header = platform::PullToRefreshHeader::of(scrollView); header && header->isRefreshing()) {
        header->endRefreshing();
    }
}

// ---- Empty state ----

void PVWebViewBaseController::displayEmptyTemplate() {
    if (!m_emptyDataDelegate || !m_webView) return;
    // The empty state shows only when the last finished page gave no title or an empty one. A page
    // that loaded with a title suppresses it.
    m_emptyDataDelegate->setIsDisplay(!m_navigationBarTitle || m_navigationBarTitle->empty());
    platform::reloadEmptyDataSet(*m_webView->scrollView());
}

void PVWebViewBaseController::hideEmptyTemplate() {
    if (!m_emptyDataDelegate || !m_webView) return;
    m_emptyDataDelegate->setIsDisplay(false);
    platform::reloadEmptyDataSet(*m_webView->scrollView());
}

// ---- Teardown ----

void PVWebViewBaseController::willDeallocate() {
    // The flag makes a second willDeallocate skip deallocHandle; the base teardown still runs each
    // time.
    if (!m_deallocHandled) {
        m_deallocHandled = true;
        deallocHandle();
    }
    ViewController::willDeallocate();
}

void PVWebViewBaseController::deallocHandle() {
    // Each observation that was never started is ended as well. An override that calls this base
    // first still has the whole screen available.
    m_progressObservation.end();
    m_displayEmptyObservation.end();
    m_hideEmptyObservation.end();
}
