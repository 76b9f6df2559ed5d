#include "web/PVUIWebViewDelegate.h"

#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/views/View.h"
#include "platform/web/UIWebView.h"
#include "web/NVWebViewProvider.h"

namespace {

// The tint of the application's window, if it has one of its own.
std::optional<platform::Color> windowTint() {
    auto& application = platform::Application::shared();
    platform::Window* window = application.keyWindow();
    if (!window && !application.windows().empty()) window = application.windows().front();
    return window ? window->ownTintColor() : std::nullopt;
}

} // namespace

bool PVUIWebViewDelegate::shouldStartLoadWithRequest(platform::UIWebView&, const platform::UrlRequest& request,
                                                     platform::NavigationType) {
    auto screen = host();
    // Without its screen nothing decides for the page: nothing loads.
    return screen && screen->checkURL(request);
}

void PVUIWebViewDelegate::webViewDidStartLoad(platform::UIWebView&) {
    if (auto screen = host()) screen->startLoadWebView();
}

void PVUIWebViewDelegate::didFailLoadWithError(platform::UIWebView& webView, const platform::Error& error) {
    if (auto screen = host()) screen->failLoadOrNavigation(webView.request(), error);
}

void PVUIWebViewDelegate::webViewDidFinishLoad(platform::UIWebView& webView) {
    auto screen = host();
    if (!screen) return;
    screen->finishLoadOrNavigation(webView.request(),
                                   std::dynamic_pointer_cast<NVWebViewProvider>(webView.shared_from_this()));
}

void PVUIWebViewDelegate::webViewprogress() {
    auto screen = host();
    if (!screen || !screen->webView()) return;
    m_progressProxy = std::make_shared<platform::WebViewProgress>();
    screen->webView()->setDelegateViews(m_progressProxy);
    m_progressProxy->setWebViewProxyDelegate(weak_from_this());
    m_progressProxy->setProgressDelegate(weak_from_this());

    double width = platform::Screen::main().bounds().size.width;
    m_progressView = std::make_shared<platform::WebViewProgressView>(platform::Rect{-40, 64, width, 2}, windowTint());
    m_progressView->setProgress(0, platform::Animated::Yes);
    m_progressView->layer().setCornerRadius(1);
    m_progressView->layer().setMasksToBounds(true);
    m_progressView->setAutoresizingMask(platform::Autoresizing::FlexibleWidth); // its width is the screen's
    screen->view()->addSubview(m_progressView);
}

void PVUIWebViewDelegate::webViewProgressUpdateProgress(platform::WebViewProgress&, float progress) {
    if (m_progressView) m_progressView->setProgress(progress, platform::Animated::Yes);
}

void PVUIWebViewDelegate::removeProgressViewFromParent() {
    if (m_progressView) m_progressView->removeFromSuperview();
}
