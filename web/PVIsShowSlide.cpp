#include "web/PVIsShowSlide.h"

#include "web/NVWebViewProvider.h"

void PVIsShowSlide::isShowScrollSlide(NVWebViewProvider& webView) {
    const auto& scrollView = webView.scrollView();
    if (!scrollView) return;
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
}

void PVIsShowSlide::copyIsForbidden(NVWebViewProvider& webView) {
    webView.stringByEvaluatingJavaScriptFromString("document.documentElement.style.webkitUserSelect='none';");
    webView.stringByEvaluatingJavaScriptFromString("document.documentElement.style.webkitTouchCallout='none';");
}
