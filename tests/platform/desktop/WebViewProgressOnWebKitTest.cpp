#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/components/WebViewProgress.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "web/NVWebView.h"

using namespace platform;

namespace {

class ProgressRecorder : public WebViewProgressDelegate {
public:
    std::vector<float> values;
    void webViewProgressUpdateProgress(WebViewProgress&, float progress) override { values.push_back(progress); }
};

class PassOnDelegate : public UIWebViewDelegate {
public:
    std::vector<std::string> checked;
    int finished = 0;
    bool shouldStartLoadWithRequest(UIWebView&, const UrlRequest& request, NavigationType) override {
        checked.push_back(request.absoluteString());
        return true;
    }
    void webViewDidFinishLoad(UIWebView&) override { ++finished; }
};

using WebViewProgressOnWebKitTest = parvela::test::WebKitSiteTest;

// The estimator on WebKitGTK's real load events: each load goes from 0 through at least
// 0.1 to 1.0, only rising, and its embedded frame does not start the count again.
TEST_F(WebViewProgressOnWebKitTest, EachLoadRisesFromZeroToOne) {
    auto webView = std::make_shared<NVWebView>(Rect{0, 64, 320, 455});
    auto estimator = std::make_shared<WebViewProgress>();
    auto screen = std::make_shared<PassOnDelegate>();
    auto recorder = std::make_shared<ProgressRecorder>();
    estimator->setWebViewProxyDelegate(screen);
    estimator->setProgressDelegate(recorder);
    webView->setDelegateViews(estimator);

    for (const char* path : {"/framed", "/article"}) {
        recorder->values.clear();
        int finished = screen->finished;
        webView->loadRequestFromString(url(path));
        ASSERT_TRUE(runUntil([&] { return screen->finished > finished && estimator->progress() == 1.0f; })) << path;
        const std::vector<float>& values = recorder->values;
        ASSERT_GE(values.size(), 3u) << path;
        EXPECT_EQ(values.front(), 0.0f) << path;
        EXPECT_GE(values[1], WebViewProgress::initialProgress) << path;
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << path;
        EXPECT_EQ(values.back(), 1.0f) << path;
    }
    EXPECT_EQ(std::count(screen->checked.begin(), screen->checked.end(), url("/embed")), 1)
        << "the pass-on delegate decides the embedded frame too";
}

} // namespace
