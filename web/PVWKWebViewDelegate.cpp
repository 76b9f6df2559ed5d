/*
 * Forwards the WKWebView's navigation, failure and policy events to the screen, which is held
 * weakly, and drops each event once the screen is gone. It also drives the screen's progress bar
 * from "estimatedProgress". Finish and failure events carry the request and provider taken from
 * the web view itself. initWebProgress builds the bar at each appearance, and the bar fades out
 * once a load reaches full progress.
 */
#include "web/PVWKWebViewDelegate.h"

#include "platform/ui/views/View.h"
#include "platform/web/WKWebView.h"
#include "web/NVWebViewProvider.h"

namespace {

// Null when the web view is not an NVWebViewProvider; the callers still report the event, just
// without a request.
std::shared_ptr<NVWebViewProvider> providerOf(platform::WKWebView& webView) {
    return std::dynamic_pointer_cast<NVWebViewProvider>(webView.shared_from_this());
}

// A null provider gives no request, so a failure before any load reports nullopt.
std::optional<platform::UrlRequest> requestOf(const std::shared_ptr<NVWebViewProvider>& provider) {
    return provider ? provider->request() : std::nullopt;
}

} // namespace

std::shared_ptr<platform::WKWebView> PVWKWebViewDelegate::createWebViewWithConfiguration(
    platform::WKWebView& webView, const platform::WKWebViewConfiguration&, const platform::NavigationAction& action,
    const platform::WindowFeatures&) {
    // Returns nullptr on every path, so the engine never opens a window. Only a request with no
    // target frame, or one aimed at a non-main frame, loads here; one aimed at a main frame is
    // dropped.
    if (!action.targetFrame || !action.targetFrame->isMainFrame) webView.loadRequest(action.request);
    return nullptr;
}

void PVWKWebViewDelegate::didFinishNavigation(platform::WKWebView& webView, const platform::Navigation&) {
    // Held for the call: the finish hook waits for the page title in nested runs of the
    // main loop, where whatever owns the screen may let it go.
    auto screen = host();
    if (!screen) return;
    auto provider = providerOf(webView);
    // The provider may be null here; the screen decides what to do with it.
    screen->finishLoadOrNavigation(requestOf(provider), provider);
}

void PVWKWebViewDelegate::didFailProvisionalNavigation(platform::WKWebView& webView, const platform::Navigation&,
                                                       const platform::Error& error) {
    // Provisional and committed failures take the same path, so the screen cannot tell them apart.
    reportFailure(webView, error);
}

void PVWKWebViewDelegate::didFailNavigation(platform::WKWebView& webView, const platform::Navigation&,
                                            const platform::Error& error) {
    reportFailure(webView, error);
}

void PVWKWebViewDelegate::reportFailure(platform::WKWebView& webView, const platform::Error& error) {
    auto screen = host();
    if (!screen) return;
    screen->failLoadOrNavigation(requestOf(providerOf(webView)), error);
}

void PVWKWebViewDelegate::decidePolicyForNavigationAction(platform::WKWebView&, const platform::NavigationAction& action,
                                                          const DecisionHandler& decisionHandler) {
    auto screen = host();
    // Without its screen nothing decides for the page: nothing loads.
    bool allowed = screen && screen->checkURL(action.request);
    // decisionHandler is called exactly once on every path, synchronously, so no navigation is
    // left waiting.
    decisionHandler(allowed ? platform::NavigationActionPolicy::Allow : platform::NavigationActionPolicy::Cancel);
}

void PVWKWebViewDelegate::didStartProvisionalNavigation(platform::WKWebView&, const platform::Navigation&) {
    // With no screen, the load start goes unreported and the empty-state observer is never
    // registered.
    if (auto screen = host()) screen->startLoadWebView();
}

// Every call makes a new bar and replaces m_wkProgressView. A bar from an earlier appearance is
// only taken off the view by the screen's removeProgressView on disappearance.
void PVWKWebViewDelegate::initWebProgress() {
    auto screen = host();
    if (!screen) return;
    const auto& view = screen->view();
    auto bar = std::make_shared<platform::ProgressView>();
    bar->setTrackTintColor(platform::Color::white(1, 0));
    // Height 3, with its width taken from the view at this moment. FlexibleWidth keeps it spanning
    // the view as the view resizes.
    bar->setFrame({-40, 64, view->frame().size.width, 3});
    bar->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleTopMargin);
    m_wkProgressView = bar;
    view->addSubview(bar);
}

void PVWKWebViewDelegate::observeValueForKeyPath(const std::string& keyPath, const void* object,
                                                 const platform::KeyValueChange&) {
    if (keyPath != "estimatedProgress") return;
    auto screen = host();
    if (!screen) return;
    auto* webView = dynamic_cast<platform::WKWebView*>(screen->webView().get());
    // Changes reported for any object other than the screen's current web view are ignored.
    if (!isObject(object, webView)) return;
    // Before the screen's first appearance there is no bar to move.
    const auto& bar = m_wkProgressView;
    if (!bar) return;

    double progress = webView->estimatedProgress();
    // Alpha is set back to 1 on every update, which undoes a fade still in progress from the
    // previous load.
    bar->setAlpha(1);
    bar->setProgress(static_cast<float>(progress), platform::Animated::Yes);
    // Only a full bar (progress 1.0 or above) fades out: after fadeDelay 0.3 s, over fadeDuration
    // 0.3 s.
    if (progress < 1.0) return;
    // Weak, so the animation blocks do not keep a bar alive after it has been replaced.
    std::weak_ptr<platform::ProgressView> fading = bar;
    platform::View::animate(
        fadeDuration, fadeDelay, platform::AnimationOptions{platform::AnimationCurve::EaseOut},
        [fading] {
            if (auto view = fading.lock()) view->setAlpha(0);
        },
        [fading](bool) {
            // Empties the bar without animation after the fade, so the next load starts from zero.
            if (auto view = fading.lock()) view->setProgress(0, platform::Animated::No);
        });
}
