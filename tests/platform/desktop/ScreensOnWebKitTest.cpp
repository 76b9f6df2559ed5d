// The system's screens on real WebKitGTK views, with loopback pages playing the content
// site: the pushed page's Share button and the confirmed sign-out of a POST form.
#include <gtest/gtest.h>

#include <optional>

#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TouchInput.h"
#include "platform/web/ClassRegistry.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "tests/support/AlertCards.h"
#include "tests/web/RecordingScreen.h"
#include "social/PVShareModel.h"
#include "screens/PVCateExtensionViewController.h"
#include "screens/PVMineViewController.h"
#include "platform/ui/controllers/StoryboardRegistry.h"
#include "shell/PVMainTabBarController.h"
#include "screens/PVScreenClasses.h"

using namespace platform;
using parvela::test::Engine;

namespace {

void page(httplib::Server& server, const std::string& path, const std::string& html) {
    server.Get(path, [html](const httplib::Request&, httplib::Response& response) {
        response.set_content(html, "text/html; charset=utf-8");
    });
}

// The site's pages beside the base site's "/" (the home tab's page):
//   /pitch    a page that offers share information through ParvelaJSBridge
//   /home     the mine page, with a sign-out form posting to /logout
//   /logout   POST: "Signed out"
void screenPages(httplib::Server& server) {
    page(server, "/pitch",
         "<html><head><title>Pitch</title><script>"
         "window.ParvelaJSBridge = { getWechatShareInfo: function() {"
         "  return { image: 'https://img.example/p.png', link: location.href, title: 'Pitch' }; } };"
         "</script></head><body>pitch</body></html>");
    page(server, "/home",
         "<html><head><title>Mine</title></head><body>"
         "<form id='out' method='post' action='/logout'>"
         "<input type='hidden' name='authenticity_token' value='a+b/c='>"
         "<input type='hidden' name='_method' value='delete'>"
         "<button id='signout' type='submit'>sign out</button></form></body></html>");
    server.Post("/logout", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Signed out</title></head></html>", "text/html");
    });
}

class ScreensOnWebKitTest : public parvela::test::WebKitSiteTest, public ::testing::WithParamInterface<Engine> {
protected:
    ScreensOnWebKitTest() : WebKitSiteTest(screenPages) {
        if (GetParam() == Engine::UI) m_hidden.emplace("WKWebView");
    }
    void SetUp() override {
        WebKitSiteTest::SetUp();
        auto settings = PVSettings::current();
        settings.siteRoot = url("/").substr(0, url("/").size() - 1);
        settings.apiBase = url("/api/");
        PVSettings::override(settings);
        PVScreenClasses::registerAll();
        StoryboardRegistry::shared().registerClass<PVMainTabBarController>("PVMainTabBarController");
    }
    void TearDown() override {
        window.reset();
        tabs.reset();
        Application::shared().reset();
        WebKitSiteTest::TearDown();
    }
    void launch() {
        auto storyboard = Storyboard::named("Main");
        ASSERT_TRUE(storyboard);
        tabs = std::dynamic_pointer_cast<TabBarController>(storyboard->instantiateInitialViewController());
        ASSERT_TRUE(tabs);
        window = std::make_shared<Window>();
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
    }
    NavigationController& stack(size_t tab) const {
        return dynamic_cast<NavigationController&>(*tabs->viewControllers().at(tab));
    }
    std::shared_ptr<PVWebViewBaseController> top(size_t tab) const {
        return std::dynamic_pointer_cast<PVWebViewBaseController>(stack(tab).topViewController());
    }
    static std::optional<std::string> shown(PVWebViewBaseController& screen) {
        auto url = screen.webView()->currentURL();
        return url ? std::optional(url->absoluteString()) : std::nullopt;
    }
    static bool titled(PVWebViewBaseController& screen, const std::string& title) {
        return screen.navigationBarTitle() == title;
    }
    // The user follows a link to the address on the screen's page (one expression: the
    // UIWebView kind's evaluation wraps the script).
    static void followLink(PVWebViewBaseController& screen, const std::string& address) {
        screen.webView()->evaluateJavaScript("(() => { const a = document.createElement('a'); a.href = '" + address +
                                                 "'; document.body.appendChild(a); a.click(); })()",
                                             nullptr);
    }

    void signOut(const std::string& submission,
                 const std::string& body = "authenticity_token=a%2Bb%2Fc%3D&_method=delete") {
        ObjectCommon::saveToUserDefaultsWithValue(Value("true"), "isLogin");
        ObjectCommon::saveToUserDefaultsWithValue(Value("false"), "logoutFlag");
        launch();
        tabs->tapTab(3);
        auto mine = std::dynamic_pointer_cast<PVMineViewController>(top(3));
        ASSERT_TRUE(mine);
        ASSERT_TRUE(runUntil([&] { return titled(*mine, "Mine"); }));

        mine->webView()->evaluateJavaScript(submission, nullptr);
        std::shared_ptr<AlertCard> card;
        ASSERT_TRUE(runUntil([&] {
            card = parvela::test::topAlertCard(*window);
            return card && card->isShown();
        }));
        EXPECT_TRUE(received("/logout").empty()) << "cancelled until confirmed";
        const auto& confirm = card->buttons().at(0);
        ASSERT_EQ(confirm->titleForState(ControlState::Normal), "确定");
        confirm->sendActions(ControlEvent::TouchUpInside);

        ASSERT_TRUE(runUntil([&] { return titled(*mine, "Signed out"); }));
        EXPECT_EQ(UserDefaults::standard().stringForKey("logoutFlag"), "true");
        auto posts = received("/logout");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].method, "POST");
        EXPECT_EQ(posts[0].body, body);
    }

    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<Window> window;

private:
    std::optional<ClassRegistry::Hidden> m_hidden;
};

// A link on the home tab opens a pushed page; its page offers a picture through
// ParvelaJSBridge, so the Share button shows.
TEST_P(ScreensOnWebKitTest, APushedPageThatOffersSharingShowsTheShareButton) {
    Application::shared().setCanOpenURLPredicate([](const Url& url) { return url.scheme() == "weixin"; });
    launch();
    auto home = top(0);
    ASSERT_TRUE(runUntil([&] { return titled(*home, "Home"); }));
    EXPECT_EQ(shown(*home), url("/"));

    followLink(*home, url("/pitch"));
    ASSERT_TRUE(runUntil([&] { return stack(0).viewControllers().size() == 2; }));
    auto pushed = std::dynamic_pointer_cast<PVCateExtensionViewController>(top(0));
    ASSERT_TRUE(pushed);
    ASSERT_TRUE(runUntil([&] { return pushed->navigationItem().rightBarButtonItem() != nullptr; }));
    EXPECT_EQ(pushed->loadHTML(), url("/pitch"));
    EXPECT_EQ(pushed->navigationItem().title(), "Pitch");
    ASSERT_TRUE(pushed->model());
    EXPECT_EQ(pushed->model()->weChatShareImage(), "https://img.example/p.png");
    EXPECT_EQ(shown(*home), url("/")) << "the home tab stayed on its page";
    EXPECT_EQ(received("/pitch").size(), 1u);
}

// The sign-out form posts to /logout (sent by the user's click, or by the page's own
// form.submit(), which fires no submit event): the post is cancelled and confirmed, then
// sent again with its body, and it loads.
TEST_P(ScreensOnWebKitTest, ASignOutFormIsConfirmedAndSentAgainWithItsBody) {
    signOut("document.getElementById('signout').click()");
}

TEST_P(ScreensOnWebKitTest, ASignOutFormSubmittedByThePageIsSentAgainWithItsBody) {
    signOut("document.getElementById('out').submit()");
}

// A form without fields posts an empty body: sent again, it is still a POST.
TEST_P(ScreensOnWebKitTest, ASignOutFormWithoutFieldsIsSentAgainAsAPost) {
    signOut("(() => { const form = document.createElement('form'); form.method = 'post'; form.action = '/logout';"
            " document.body.appendChild(form); form.submit(); })()",
            "");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ScreensOnWebKitTest, ::testing::Values(Engine::WK, Engine::UI),
                         parvela::test::engineName);

} // namespace
