#include "web/PVIsShowSlide.h"

#include "web/NVWebViewProvider.h"

void PVIsShowSlide::isShowScrollSlide(NVWebViewProvider& webView) {
    const auto& scrollView = webView.scrollView();
    if (!scrollView) return;
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
}

void PVIsShowSlide::copyIsForbidden(NVWebViewProvider& webView) {
    // Nobody reads their answers, so nothing waits for them.
    webView.evaluateJavaScript("document.documentElement.style.webkitUserSelect='none';", nullptr);
    webView.evaluateJavaScript("document.documentElement.style.webkitTouchCallout='none';", nullptr);
}
