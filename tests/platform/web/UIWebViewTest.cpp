#include <gtest/gtest.h>

#include "platform/web/testing/SimulatedSite.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/UIWebView.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/webcontract/KindsContract.h"
#include "tests/platform/webcontract/SimulatedBackend.h"

using namespace platform;

// What the simulated site alone shows of the UIWebView kind: a load that fails after its
// page is shown, and a user agent glued to its suffix sent as it is (WebKitGTK puts a
// blank before it). The kind's rules on every backend are the kinds contract
// (tests/platform/webcontract).

namespace {

class UIWebViewTest : public parvela::test::KindsContract {
protected:
    std::unique_ptr<parvela::test::ContractBackend> makeBackend() override {
        return std::make_unique<parvela::test::SimulatedBackend>();
    }
    SimulatedSite& site() { return static_cast<parvela::test::SimulatedBackend&>(backend()).site(); }
};

TEST_F(UIWebViewTest, LoadFailingAfterItsPageIsShownTellsTheDelegateWithTheRequest) {
    site().addPage("http://site.test/late", {.title = "Late", .failureAfterCommit = UrlErrorCode::timedOut});
    auto webView = makeUIWebView();
    loadAndWait(*webView, "/late");
    EXPECT_EQ(webViewDelegate->calls, (std::vector<std::string>{"should http://site.test/late", "start",
                                                                "fail -1001 http://site.test/late"}));
}

TEST_F(UIWebViewTest, RegisteredUserAgentGluedToItsSuffixIsSentAsItIs) {
    std::string defaultAgent = makeUIWebView()->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    UserDefaults::standard().registerDefaults({{"UserAgent", defaultAgent + "Parvela/1.0"}});
    auto later = makeUIWebView();
    loadAndWait(*later, "/");
    EXPECT_EQ(receivedHeader("/", "User-Agent"), defaultAgent + "Parvela/1.0");
}

TEST(JavaScriptText, IsWhatStringGivesInThePage) {
    struct Case {
        ScriptResult result;
        std::string text;
    };
    const std::vector<Case> cases{
        {ScriptResult(Value("abc")), "abc"},
        {ScriptResult(Value(3)), "3"},
        {ScriptResult(Value(0.5)), "0.5"},
        {ScriptResult(Value(2.0)), "2"},
        {ScriptResult(Value(true)), "true"},
        {ScriptResult(Value()), "null"},
        {ScriptResult(Value(Value::Array{1, Value(), "x"})), "1,,x"},
        {ScriptResult(Value(Value::Dictionary{{"a", 1}})), "[object Object]"},
        {ScriptResult(std::nullopt), ""},
        {ScriptResult(Error("JS", 4, "x")), ""},
    };
    for (const Case& each : cases) EXPECT_EQ(javaScriptText(each.result), each.text);
}

} // namespace
