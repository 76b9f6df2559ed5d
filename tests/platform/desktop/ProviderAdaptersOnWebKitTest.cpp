#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/desktop/WebKitEngine.h"
#include "platform/desktop/WebKitEngineContext.h"
#include "platform/desktop/WebKitWebsiteStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/WebEngineBackend.h"
#include "tests/platform/desktop/WebKitContractBackend.h"
#include "tests/web/contract/AdapterContract.h"
#include "web/NVWKWebView.h"
#include "web/NVWebView.h"
#include "web/PVShareCookiesManager.h"

using namespace platform;

namespace {

// What only WebKitGTK shows of the system's adapters: cookies kept in a file across starts
// and the user agent text it accepts. The rest is the adapter contract (tests/web/contract).
class ProviderAdaptersOnWebKitTest : public parvela::test::AdapterContract {
protected:
    std::unique_ptr<parvela::test::ContractBackend> makeBackend() override {
        return std::make_unique<parvela::test::WebKitContractBackend>();
    }
    std::shared_ptr<NVWKWebView> sharedConfigurationView() {
        auto view = std::make_shared<NVWKWebView>(Rect{0, 64, 320, 455}, *PVShareCookiesManager::shareCookies()->wkWebViewCookies());
        view->setDelegateViews(delegate);
        return view;
    }
};

TEST_F(ProviderAdaptersOnWebKitTest, CookiesAreKeptInTheUsersDataFolderAcrossRestarts) {
    {
        auto first = sharedConfigurationView();
        loadAndWait(*first, *delegate, "/signin");
    }
    // The sign-in cookie is the user's alone: the file and its folder.
    auto cookieFile = WebKitWebsiteStore::defaultCookieFile();
    ASSERT_TRUE(std::filesystem::exists(cookieFile));
    using std::filesystem::perms;
    auto others = perms::group_all | perms::others_all;
    EXPECT_EQ(std::filesystem::status(cookieFile).permissions() & others, perms::none);
    EXPECT_EQ(std::filesystem::status(cookieFile.parent_path()).permissions() & others, perms::none);
    // A new start: a new website store and network process, reading the same file.
    WebKitEngineContext::install();
    auto later = sharedConfigurationView();
    loadAndWait(*later, *delegate, "/article");
    EXPECT_EQ(received("/article").size(), 1u);
    EXPECT_EQ(receivedHeader("/article", "Cookie"), "remember_token=abc");
}

TEST_F(ProviderAdaptersOnWebKitTest, RegisteredUserAgentIsSentWithABlankBeforeTheSuffix) {
    std::string engineDefault = WebEngineBackend::sharedContext()->defaultUserAgent();
    ASSERT_FALSE(engineDefault.empty());
    // As start-up builds it: the default text followed at once by the suffix.
    UserDefaults::standard().registerDefaults({{"UserAgent", engineDefault + "Parvela/1.0"}});
    std::string sent = engineDefault + " Parvela/1.0";

    auto webView = makeView<NVWKWebView>(delegate);
    EXPECT_EQ(WebKitEngine::of(webView->engine())->sentUserAgent(), sent);
    loadAndWait(*webView, *delegate, "/");
    EXPECT_EQ(receivedHeader("/", "User-Agent"), sent);
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), sent);

    auto legacy = makeView<NVWebView>(delegate);
    EXPECT_EQ(legacy->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), sent);
}

} // namespace
