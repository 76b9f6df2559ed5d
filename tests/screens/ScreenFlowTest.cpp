/*
 * Implements the screen-flow fixture. The constructor points the settings' API base at a loopback
 * server serving the app API. It then registers the screen classes, fills the simulated site with
 * the pages listed in the header and loads the Main storyboard. `launch()` puts the storyboard's
 * initial tab bar in a key window. Each user-action helper then calls `settle()` so the run loop
 * carries out what the action started. `takeReceivedPages` keeps a cursor into the site's
 * requests, so each call reports only what is new.
 */
#include "tests/screens/ScreenFlowTest.h"

#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/TouchInput.h"
#include "platform/web/WebEngineView.h"
#include "platform/ui/controllers/StoryboardRegistry.h"
#include "shell/PVMainTabBarController.h"
#include "screens/PVScreenClasses.h"
#include "tests/support/ScreenEngine.h"
#include "tests/support/AppApi.h"

namespace parvela::test {
// For the UI engine, a `Hidden` entry for the class name `WKWebView` is held in a member, so it
// lasts as long as the fixture.
ScreenFlowTest::ScreenFlowTest() : api([](httplib::Server& server) { serveAppApi(server); }) {
    if (GetParam() == Engine::UI) hiddenWKWebView.emplace("WKWebView");
    auto settings = PVSettings::current();
    // API calls go to the loopback server, where `apiRequests()` and `waitForApiRequests()` count
    // them.
    settings.apiBase = api.url("/");
    PVSettings::override(settings);
    PVScreenClasses::registerAll();
    platform::StoryboardRegistry::shared().registerClass<PVMainTabBarController>("PVMainTabBarController");

    site->addPage(address("/"), {.title = "Parvela", .links = {{address("/pitches/1")}, {address("/")}}});
    site->addPage(address("/pitches/search"),
                        {.title = "Search", .links = {{address("/pitches/search?page=2")}, {address("/pitches/2")}}});
    site->addPage(address("/pitches/search?page=2"), {.title = "Search 2"});
    // `/pitches/1` to `/pitches/4`, each linking to the next; `/pitches/4` links to `/pitches/5`,
    // which is not registered.
    for (int n = 1; n <= 4; ++n) {
        site->addPage(address("/pitches/" + std::to_string(n)),
                            {.title = "Pitch " + std::to_string(n), .links = {{address("/pitches/" + std::to_string(n + 1))}}});
    }
    site->addPage(address("/users/messages?s=parvela"), {.title = "Messages", .links = {{address("/users/7")}}});
    site->addPage(address("/users/7"), {.title = "User 7"});
    site->addPage(address("/home"), {.title = "Mine",
                                        .links = {{address("/logout")}, {address("/home?tab=likes")}, {address("/users/7")}}});
    site->addPage(address("/home?tab=likes"), {.title = "Likes"});
    site->addPage(address("/login"), {.title = "Login"});
    site->addPage(address("/logout"), {.redirectTo = "https://logout_success/"});
    site->addPage("https://logout_success/", {.title = "Signed out"});

    storyboard = platform::Storyboard::named("Main");
}

ScreenFlowTest::~ScreenFlowTest() {
    // The screens go before the site and the settings they stand on.
    window.reset();
    tabs.reset();
    platform::Application::shared().reset();
}

void ScreenFlowTest::launch() {
    ASSERT_TRUE(storyboard);
    // The initial controller must be a `TabBarController`; otherwise `tabs` is null and the
    // assertion fails.
    tabs = std::dynamic_pointer_cast<platform::TabBarController>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(tabs);
    window = std::make_shared<platform::Window>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // Runs the loop so the home tab's page has loaded before `launch()` returns.
    settle();
}

// For example, `address("/home")` is `PVSiteRoot()` followed by `/home`.
std::string ScreenFlowTest::address(const std::string& path) { return PVSiteRoot() + path; }

void ScreenFlowTest::setLoggedIn(bool loggedIn) {
    // Stored as the strings `"true"` or `"false"`, which is what `stored("isLogin")` is compared
    // against.
    ObjectCommon::saveToUserDefaultsWithValue(platform::Value(loggedIn ? "true" : "false"), "isLogin");
}

std::optional<std::string> ScreenFlowTest::stored(const std::string& key) {
    return platform::UserDefaults::standard().stringForKey(key);
}

void ScreenFlowTest::setWeChatInstalled(bool installed) {
    // Answers true only for `weixin:` URLs, and only while `installed` is set.
    platform::Application::shared().setCanOpenURLPredicate(
        [installed](const platform::Url& url) { return installed && url.scheme() == "weixin"; });
}

platform::NavigationController& ScreenFlowTest::stack(size_t tab) const {
    // `at()` throws for a tab index out of range; the reference `dynamic_cast` throws
    // `std::bad_cast` when the tab holds no `NavigationController`.
    return dynamic_cast<platform::NavigationController&>(*tabs->viewControllers().at(tab));
}

void ScreenFlowTest::tapTab(size_t tab) {
    tabs->tapTab(tab);
    settle();
}

void ScreenFlowTest::tapLink(PVWebViewBaseController& screen, const std::string& address) {
    // A missing link fails the test but lets it go on, with the shown address in the message.
    EXPECT_TRUE(engineOf(screen).tapLink(address)) << "no link to " << address << " on " << shownAddress(screen);
    settle();
}

void ScreenFlowTest::tapView(const platform::View& view) {
    platform::Rect bounds = view.bounds();
    // The centre in the view's own coordinates, converted to window points for the tap: bounds at
    // (0,0) sized 40×30 give (20,15).
    platform::Point centre{bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2};
    platform::tap(*window, view.convertPointToView(centre, window.get()));
    settle();
}

void ScreenFlowTest::swipeRight(platform::View& view) {
    EXPECT_TRUE(platform::swipe(view, platform::SwipeDirection::Right));
    settle();
}

std::shared_ptr<platform::View> ScreenFlowTest::leftBarButton(platform::ViewController& screen) const {
    const auto& item = screen.navigationItem().leftBarButtonItem();
    // Null when there is no item or the item has no custom view.
    return item ? item->customView() : nullptr;
}

std::shared_ptr<platform::View> ScreenFlowTest::rightBarButton(platform::ViewController& screen) const {
    const auto& item = screen.navigationItem().rightBarButtonItem();
    return item ? item->customView() : nullptr;
}

std::string ScreenFlowTest::shownAddress(PVWebViewBaseController& screen) {
    auto url = engineOf(screen).url();
    // An empty string when the engine has no URL.
    return url ? url->absoluteString() : std::string();
}

std::vector<std::string> ScreenFlowTest::takeReceivedPages() {
    std::vector<std::string> pages;
    const auto& received = site->receivedRequests();
    // Starts at the cursor: with 5 requests received and 3 seen, indices 3 and 4 are checked. Only
    // main-frame requests are kept, and the cursor becomes 5.
    for (size_t i = m_receivedSeen; i < received.size(); ++i) {
        if (received[i].mainFrame) pages.push_back(received[i].request.absoluteString());
    }
    m_receivedSeen = received.size();
    return pages;
}

std::vector<std::string> ScreenFlowTest::apiRequests() const {
    std::vector<std::string> requests;
    for (const auto& request : api.received()) requests.push_back(request.method + " " + request.target + " " + request.body);
    return requests;
}

void ScreenFlowTest::waitForApiRequests(size_t count) {
    // `count` is a total since the server started, not an increment, so callers pass a previous
    // size plus the number they expect.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return api.received().size() >= count; }));
}

} // namespace parvela::test
