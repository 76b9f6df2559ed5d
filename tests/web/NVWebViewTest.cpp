#include <gtest/gtest.h>

#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/web/SimulatedSiteTest.h"
#include "web/NVWebView.h"

using namespace platform;

namespace {

class ScreenDelegate : public UIWebViewDelegate {
public:
    std::vector<std::string> checked;
    bool shouldStartLoadWithRequest(UIWebView&, const UrlRequest& request, NavigationType) override {
        checked.push_back(request.absoluteString());
        return true;
    }
};

class NVWebViewTest : public parvela::test::SimulatedSiteTest {
protected:
    void SetUp() override {
        site->addPage("http://site.test/",
                      {.title = "Home",
                       .links = {{"http://site.test/article"}},
                       .frames = {"http://video.test/embed"},
                       .scripts = {{"shareInfo()", ScriptResult(Value(Value::Dictionary{{"title", "T"}, {"img", "i.png"}}))},
                                   {"list()", ScriptResult(Value(Value::Array{1, 2}))},
                                   {"text()", ScriptResult(Value("plain"))},
                                   {"number()", ScriptResult(Value(7))},
                                   {"throws()", ScriptResult(WebErrors::scriptException("boom"))}}});
        site->addPage("http://site.test/article", {.title = "Article"});
        webView->setDelegateViews(delegate);
        webView->loadRequestFromString("http://site.test/");
        settle();
    }
    std::shared_ptr<NVWebView> webView = std::make_shared<NVWebView>(Rect{0, 64, 320, 455});
    std::shared_ptr<ScreenDelegate> delegate = std::make_shared<ScreenDelegate>();
};

TEST_F(NVWebViewTest, JsonConversionGivesOnlyObjectsAndArrays) {
    struct Case {
        const char* script;
        std::optional<Value> expected;
    };
    const Case cases[] = {
        {"shareInfo()", Value(Value::Dictionary{{"title", "T"}, {"img", "i.png"}})},
        {"list()", Value(Value::Array{1, 2})},
        {"text()", std::nullopt},
        {"number()", std::nullopt},
        {"throws()", std::nullopt},
        {"missing()", std::nullopt},
    };
    for (const Case& each : cases) {
        int calls = 0;
        webView->evaluateJavaScript(each.script, [&](std::optional<Value> result, std::optional<Error> error) {
            ++calls;
            EXPECT_EQ(result, each.expected) << each.script;
            EXPECT_FALSE(error) << "this engine never reports an error";
        });
        EXPECT_EQ(calls, 1) << each.script << ": the completion runs before the call returns";
    }
    webView->evaluateJavaScript("shareInfo()", nullptr); // without a completion it only evaluates
}

TEST_F(NVWebViewTest, RequestAndAddressesAreTheEnginesRequest) {
    SimulatedWebEngine::of(webView->engine())->tapLink("http://site.test/article");
    settle();
    EXPECT_EQ(webView->request()->absoluteString(), "http://site.test/article");
    EXPECT_EQ(webView->URL()->absoluteString(), "http://site.test/article");
    EXPECT_EQ(webView->currentURL()->absoluteString(), "http://site.test/article");
}

TEST_F(NVWebViewTest, SubFrameRequestsReachTheDelegateLikePageRequests) {
    EXPECT_EQ(delegate->checked, (std::vector<std::string>{"http://site.test/", "http://video.test/embed"}));
}

TEST_F(NVWebViewTest, AddressesThatFormNoUrlLeaveThePageAndTheEngineWorking) {
    webView->loadRequestFromString(std::nullopt);
    webView->loadRequestFromString("");
    webView->loadRequestFromString("not an address");
    settle();
    EXPECT_EQ(webView->currentURL()->absoluteString(), "http://site.test/");
    EXPECT_EQ(delegate->checked.size(), 2u);
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
}

TEST_F(NVWebViewTest, PageScalingIsTheEnginesFlag) {
    webView->setScalesPageToFit(true);
    EXPECT_TRUE(webView->scalesPageToFit());
}

} // namespace
