#include <gtest/gtest.h>

#include "tests/platform/web/SimulatedSiteTest.h"
#include "web/NVWebView.h"

using namespace platform;

// The UIWebView adapter's requests, addresses, delegates and script conversion are the
// adapter contract (tests/web/contract).

namespace {

using NVWebViewTest = parvela::test::SimulatedSiteTest;

TEST_F(NVWebViewTest, PageScalingIsTheEnginesFlag) {
    auto webView = std::make_shared<NVWebView>(Rect{0, 64, 320, 455});
    webView->setScalesPageToFit(true);
    EXPECT_TRUE(webView->scalesPageToFit());
}

} // namespace
