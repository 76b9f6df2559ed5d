#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/testing/SimulatedSite.h"
#include "tests/platform/webcontract/SimulatedBackend.h"
#include "tests/web/contract/AdapterContract.h"
#include "web/NVWKWebView.h"

using namespace platform;

namespace {

// What the simulated site alone shows of the WKWebView adapter: waits on the virtual
// clock and evaluations the engine loses; the rest is the adapter contract
// (tests/web/contract).
class NVWKWebViewTest : public parvela::test::AdapterContract {
protected:
    std::unique_ptr<parvela::test::ContractBackend> makeBackend() override {
        return std::make_unique<parvela::test::SimulatedBackend>();
    }
    void SetUp() override {
        AdapterContract::SetUp();
        webView = makeView<NVWKWebView>(delegate);
        loadAndWait(*webView, *delegate, "/");
    }
    void TearDown() override {
        webView.reset();
        AdapterContract::TearDown();
    }
    SimulatedSite& site() { return static_cast<parvela::test::SimulatedBackend&>(backend()).site(); }

    std::shared_ptr<NVWKWebView> webView;
};

// A timer that falls due while the wait waits for its answer runs at its time.
TEST_F(NVWKWebViewTest, WaitJumpsTheVirtualClockToTimersDueBeforeTheAnswer) {
    site().setScriptDelay(0.5);
    std::optional<std::string> inner;
    bool timerRan = false;
    RunLoop::main().postAfter(0.1, [&] {
        timerRan = true;
        inner = webView->stringByEvaluatingJavaScriptFromString("count()");
    });
    std::optional<std::string> outer = webView->stringByEvaluatingJavaScriptFromString("document.title");
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(inner, "42");
    EXPECT_EQ(outer, "Home");
}

TEST_F(NVWKWebViewTest, WaitEndsWhenTheEngineLosesTheEvaluation) {
    site().setLosesScripts(true);
    Log::Capture log;
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), std::nullopt);
    EXPECT_TRUE(log.contains("evaluateJavaScript error : "));
}

TEST_F(NVWKWebViewTest, ScalingSetterChangesNothingAndGesturesFlagIsTheEngines) {
    webView->setScalesPagesToFit(true);
    EXPECT_FALSE(webView->allowsBackForwardNavigationGestures());
    webView->setAllowsBackForwardNavigationGestures(true);
    EXPECT_TRUE(webView->platform::WKWebView::allowsBackForwardNavigationGestures());
}

TEST_F(NVWKWebViewTest, DelegateViewsAreBothDelegates) {
    EXPECT_EQ(webView->navigationDelegate(), delegate);
    EXPECT_EQ(webView->UIDelegate(), delegate);
    EXPECT_EQ(webView->providerView().get(), static_cast<View*>(webView.get()));
}

} // namespace
