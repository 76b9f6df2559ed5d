#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/components/EmptyDataSetView.h"
#include "platform/components/PullToRefreshHeader.h"
#include "platform/foundation/Log.h"
#include "platform/net/testing/ControlledReachabilitySource.h"
#include "platform/net/UrlError.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/web/ScriptResult.h"
#include "platform/web/WebErrors.h"
#include "platform/ui/controllers/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/web/WebScreenTest.h"
#include "web/PVEmptyDataSetDelegate.h"

using namespace platform;
using parvela::test::Engine;
using parvela::test::RecordingScreen;

namespace {

constexpr const char* tokenRedirect =
    "http://site.test/callback?access_token=SECRET123&token_type=bearer&return_to=http%3A%2F%2Fsite.test%2F";

class BaseScreenTest : public parvela::test::WebScreenTest {
protected:
    void SetUp() override {
        site->addPage("http://site.test/", {.title = "Home",
                                            .links = {{"http://site.test/article"},
                                                      {"http://site.test/refused"},
                                                      {"http://site.test/broken"},
                                                      {"http://site.test/pop", LinkTarget::NewWindow}},
                                            .frames = {"http://site.test/frame"}});
        site->addPage("http://site.test/article", {.title = "Article", .links = {{"http://site.test/broken"}}});
        site->addPage("http://site.test/frame", {.title = "Frame"});
        site->addPage("http://site.test/pop", {.title = "Pop"});
        site->addPage("http://site.test/refused", {.title = "Refused"});
        site->addPage("http://site.test/broken", {.failure = -1009});
        site->addPage("http://site.test/untitled", {});
        site->addPage(tokenRedirect, {.title = "Signed in"});
        site->addPage("http://site.test/#access_token=FRAGMENT9", {.failure = -1009});
        for (const char* name : {"displayEmptyTemplate", "hideEmptyTemplate"}) {
            observations.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [this](const Notification& notification) { posted.push_back(notification.name); }));
        }
    }

    std::vector<std::string> posted;
    std::vector<Observation> observations;

    static bool placeholderShown(PVWebViewBaseController& screen) {
        auto placeholder = EmptyDataSetView::find(*screen.webView()->scrollView());
        return placeholder && placeholder->isShown();
    }
    // Waits (without moving the clock) until the offline check has answered.
    void offlineAnswer(const std::string& name) {
        EXPECT_TRUE(RunLoop::main().runUntil([&] {
            RunLoop::main().runDue();
            return count(posted, name) > 0;
        })) << name;
        posted.clear();
    }
    static void network(ReachabilityStatus status) { parvela::test::reachability().setStatus(status); }
    static int count(const std::vector<std::string>& list, const std::string& item) {
        return static_cast<int>(std::count(list.begin(), list.end(), item));
    }
    // A full pull released: the refresh action runs once the header is in view.
    static void pull(PVWebViewBaseController& screen) {
        auto& scrollView = *screen.webView()->scrollView();
        scrollView.beginDragging();
        scrollView.dragBy({0, 80});
        scrollView.endDragging({0, 0});
        RunLoop::main().advance(PullToRefreshHeader::insetAnimationDuration);
    }
    static PullToRefreshHeader& header(PVWebViewBaseController& screen) {
        return *PullToRefreshHeader::of(*screen.webView()->scrollView());
    }
};

TEST_P(BaseScreenTest, SetUpBuildsTheRouterFirstThenTheWebViewOfTheChosenEngine) {
    auto screen = makeScreen();
    screen->view();
    EXPECT_EQ(journal->events, (std::vector<std::string>{"router", "defaultURL"}));
    EXPECT_EQ(screen->wkWebViewDelegate() != nullptr, isWK());
    EXPECT_EQ(screen->uiWebViewDelegate() != nullptr, !isWK());
    auto webView = screen->webView()->providerView();
    EXPECT_EQ(webView->superview(), screen->view().get());
    Size size = Screen::main().bounds().size;
    EXPECT_EQ(webView->frame(), (Rect{0, 64, size.width, size.height - 113}));
    const auto& scrollView = *screen->webView()->scrollView();
    EXPECT_FALSE(scrollView.showsHorizontalScrollIndicator());
    EXPECT_FALSE(scrollView.showsVerticalScrollIndicator());
    EXPECT_EQ(scrollView.delegate().get(), static_cast<ScrollViewDelegate*>(screen.get()));
    ASSERT_TRUE(PullToRefreshHeader::of(scrollView));
    EXPECT_EQ(header(*screen).state(), PullToRefreshState::Idle);
    ASSERT_TRUE(screen->emptyDataDelegate());
    EXPECT_FALSE(screen->emptyDataDelegate()->isDisplay());
    EXPECT_EQ(screen->emptyDataDelegate()->host().get(), static_cast<PVWebViewControllerProtocol*>(screen.get()));
    EXPECT_TRUE(screen->isLoadSuccess());
    EXPECT_FALSE(screen->navigationBarTitle()) << "no title before the first finished load";
}

// The window resized (the desktop's): the web view stands at its rectangle of the screen's
// new size.
TEST_P(BaseScreenTest, TheWebViewFollowsTheScreensSize) {
    auto screen = makeScreen();
    auto window = std::make_shared<Window>(Screen::main().bounds());
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    ASSERT_TRUE(screen->webView());
    Screen::main().configure({600, 900}, Screen::main().scale());
    window->setFrame({0, 0, 600, 900});
    window->layoutIfNeeded();
    EXPECT_EQ(screen->webView()->providerView()->frame(), (Rect{0, 64, 600, 900 - 113}));
    Screen::main().reset();
}

TEST_P(BaseScreenTest, DefaultPageLoadsAndGivesTheTitle) {
    auto screen = loadedScreen();
    EXPECT_EQ(screen->navigationBarTitle(), "Home");
    EXPECT_EQ(site->receivedAddresses().front(), "http://site.test/");
    EXPECT_EQ(UserDefaults::standard().objectForKey("WebKitCacheModelPreferenceKey"), Value(0));
}

TEST_P(BaseScreenTest, NoDefaultAddressLoadsNothing) {
    auto screen = loadedScreen(std::nullopt);
    EXPECT_TRUE(site->receivedAddresses().empty());
    EXPECT_TRUE(journal->checked.empty());
    EXPECT_FALSE(screen->navigationBarTitle());
}

TEST_P(BaseScreenTest, EveryRequestOfEveryFrameIsCheckedAndRecorded) {
    auto screen = loadedScreen();
    EXPECT_EQ(count(journal->checked, "http://site.test/"), 1);
    EXPECT_EQ(count(journal->checked, "http://site.test/frame"), 1) << "the embedded frame is routed like the page";
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/article"));
    settle();
    EXPECT_EQ(stored("titleIdentifier"), "http://site.test/article");
    EXPECT_EQ(screen->navigationBarTitle(), "Article");
}

TEST_P(BaseScreenTest, ARefusedRequestIsNotLoadedButItsAddressIsRecorded) {
    journal->refused.insert("http://site.test/refused");
    auto screen = loadedScreen();
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/refused"));
    settle();
    EXPECT_EQ(count(site->receivedAddresses(), "http://site.test/refused"), 0);
    EXPECT_EQ(stored("titleIdentifier"), "http://site.test/refused");
    EXPECT_EQ(screen->navigationBarTitle(), "Home");
}

TEST_P(BaseScreenTest, ANewWindowLoadsInTheSameWebView) {
    auto screen = loadedScreen();
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/pop"));
    settle();
    EXPECT_EQ(screen->navigationBarTitle(), "Pop");
    EXPECT_EQ(screen->webView()->currentURL()->absoluteString(), "http://site.test/pop");
    // The WKWebView path asks once for the action and once for the load into the view.
    EXPECT_EQ(count(journal->checked, "http://site.test/pop"), isWK() ? 2 : 1);
    if (isWK()) {
        EXPECT_EQ(screen->webView()->request()->absoluteString(), "http://site.test/pop");
    }
}

TEST_P(BaseScreenTest, ARefusedNewWindowOpensNothing) {
    journal->refused.insert("http://site.test/pop");
    auto screen = loadedScreen();
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/pop"));
    settle();
    EXPECT_EQ(count(journal->checked, "http://site.test/pop"), 1);
    EXPECT_EQ(count(site->receivedAddresses(), "http://site.test/pop"), 0);
    EXPECT_EQ(screen->navigationBarTitle(), "Home");
}

TEST_P(BaseScreenTest, AFailureMakesTheReportedAddressThePullTarget) {
    auto screen = loadedScreen();
    Log::Capture log;
    // Loaded through the provider: WKWebView reports the request it was given, UIWebView
    // the page it still shows.
    screen->webView()->loadRequestFromString("http://site.test/broken");
    settle();
    std::string reported = isWK() ? "http://site.test/broken" : "http://site.test/";
    EXPECT_FALSE(screen->isLoadSuccess());
    EXPECT_EQ(stored("refreshHTML"), reported);
    EXPECT_TRUE(log.contains("加载失败:" + reported));
}

TEST_P(BaseScreenTest, AFailedLinkReportsTheRequestOfTheEngineNotTheLink) {
    auto screen = loadedScreen();
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/article"));
    settle();
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/broken"));
    settle();
    EXPECT_FALSE(screen->isLoadSuccess());
    // WKWebView: the last request loaded through the provider; UIWebView: the page shown.
    EXPECT_EQ(stored("refreshHTML"), isWK() ? "http://site.test/" : "http://site.test/article");
}

TEST_P(BaseScreenTest, ACancelledLoadIsNoFailureButStillStartsTheOfflineCheck) {
    UserDefaults::standard().setObject(Value("http://site.test/earlier"), "refreshHTML");
    auto screen = loadedScreen();
    screen->failLoadOrNavigation(UrlRequest::withString("http://site.test/article"),
                                 Error(ErrorDomain::url, UrlErrorCode::cancelled, "cancelled"));
    EXPECT_TRUE(screen->isLoadSuccess());
    EXPECT_EQ(stored("refreshHTML"), "http://site.test/earlier");
    // The "displayEmptyTemplate" observation began with it: a screen without a title
    // shows the placeholder.
    screen->setNavigationBarTitle(std::nullopt);
    NotificationCenter::defaultCenter().post("displayEmptyTemplate");
    EXPECT_TRUE(placeholderShown(*screen));
}

TEST_P(BaseScreenTest, AStoppedLoadOfTheEngineIsACancellation) {
    auto screen = makeScreen();
    screen->view();
    turn();
    screen->webView()->loadRequestFromString("http://site.test/article");
    settle();
    EXPECT_TRUE(screen->isLoadSuccess()) << "the superseded load failed with -999";
    EXPECT_FALSE(stored("refreshHTML"));
}

TEST_P(BaseScreenTest, FailuresOfAnyDomainOrWithoutAnAddressAreHandled) {
    auto screen = loadedScreen();
    UserDefaults::standard().setObject(Value("http://site.test/earlier"), "refreshHTML");
    screen->failLoadOrNavigation(std::nullopt, Error("SomeDomain", -999, "not a cancellation here"));
    EXPECT_FALSE(screen->isLoadSuccess()) << "-999 counts only in NSURLErrorDomain";
    screen->failLoadOrNavigation(UrlRequest(), Error(ErrorDomain::web, 102, "frame load interrupted"));
    screen->failLoadOrNavigation(UrlRequest::withString("about:blank"), Error(ErrorDomain::url, 0, ""));
    EXPECT_EQ(stored("refreshHTML"), "about:blank");
    screen->failLoadOrNavigation(std::nullopt, Error(ErrorDomain::url, -1009, "offline"));
    EXPECT_EQ(stored("refreshHTML"), "about:blank") << "a request without an address leaves it";
    settle();
}

TEST_P(BaseScreenTest, OfflineBeforeAnyTitleShowsTheEmptyStateAndOnlineHidesIt) {
    network(ReachabilityStatus::NotReachable);
    auto screen = makeScreen("http://site.test/broken");
    screen->view();
    settle();
    offlineAnswer("displayEmptyTemplate");
    EXPECT_TRUE(screen->emptyDataDelegate()->isDisplay());
    EXPECT_TRUE(placeholderShown(*screen));
    EXPECT_TRUE(screen->webView()->scrollView()->isScrollEnabled()) << "the placeholder lets the page scroll";

    network(ReachabilityStatus::ReachableViaWiFi);
    offlineAnswer("hideEmptyTemplate");
    EXPECT_FALSE(placeholderShown(*screen));
}

TEST_P(BaseScreenTest, OfflineAfterATitledPageLeavesThePageVisible) {
    network(ReachabilityStatus::NotReachable);
    auto screen = loadedScreen();
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/broken"));
    settle();
    offlineAnswer("displayEmptyTemplate");
    EXPECT_FALSE(screen->emptyDataDelegate()->isDisplay());
    EXPECT_FALSE(placeholderShown(*screen));
}

TEST_P(BaseScreenTest, APullReloadsWhileNoLoadFailed) {
    auto screen = loadedScreen();
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/article"));
    settle();
    Log::Capture log;
    pull(*screen);
    EXPECT_TRUE(header(*screen).isRefreshing());
    settle();
    EXPECT_TRUE(log.contains("isloadSuccess:yes"));
    EXPECT_EQ(site->receivedAddresses().back(), "http://site.test/article");
    EXPECT_FALSE(header(*screen).isRefreshing()) << "the finished load ends the refresh";
}

TEST_P(BaseScreenTest, AfterAFailureEveryPullLoadsTheStoredAddress) {
    auto screen = loadedScreen();
    ASSERT_TRUE(engineOf(*screen).tapLink("http://site.test/broken"));
    settle();
    screen->webView()->loadRequestFromString("http://site.test/article");
    settle();
    EXPECT_EQ(screen->navigationBarTitle(), "Article");
    UserDefaults::standard().setObject(Value("http://site.test/untitled"), "refreshHTML");
    Log::Capture log;
    pull(*screen);
    settle();
    EXPECT_TRUE(log.contains("isloadSuccess:no"));
    EXPECT_EQ(site->receivedAddresses().back(), "http://site.test/untitled");
    EXPECT_FALSE(header(*screen).isRefreshing());
}

TEST_P(BaseScreenTest, APullWithNothingStoredLoadsNothing) {
    auto screen = loadedScreen();
    screen->failLoadOrNavigation(std::nullopt, Error(ErrorDomain::url, -1009, "offline"));
    size_t received = site->receivedAddresses().size();
    pull(*screen);
    settle();
    EXPECT_EQ(site->receivedAddresses().size(), received);
    EXPECT_TRUE(header(*screen).isRefreshing()) << "only a finished load, the offline answer or a fling ends it";
}

TEST_P(BaseScreenTest, TheOfflineAnswerEndsARunningRefresh) {
    auto screen = loadedScreen();
    network(ReachabilityStatus::NotReachable);
    UserDefaults::standard().setObject(Value("http://site.test/broken"), "refreshHTML");
    screen->setIsLoadSuccess(false);
    pull(*screen);
    settle();
    offlineAnswer("displayEmptyTemplate");
    EXPECT_FALSE(header(*screen).isRefreshing());
}

TEST_P(BaseScreenTest, AFlingEndsTheRefreshOnlyWithTheHeaderOutOfView) {
    auto screen = loadedScreen();
    screen->failLoadOrNavigation(std::nullopt, Error(ErrorDomain::url, -1009, "offline"));
    pull(*screen);
    auto& scrollView = *screen->webView()->scrollView();
    scrollView.setContentOffset({0, -20});
    screen->scrollViewWillBeginDecelerating(scrollView);
    EXPECT_TRUE(header(*screen).isRefreshing());
    scrollView.setContentOffset({0, 0});
    screen->scrollViewWillBeginDecelerating(scrollView);
    EXPECT_FALSE(header(*screen).isRefreshing());
}

TEST_P(BaseScreenTest, ASidewaysScrollSpringsBackAtOnce) {
    auto screen = loadedScreen();
    auto& scrollView = *screen->webView()->scrollView();
    scrollView.setContentSize({2000, 3000});
    scrollView.setContentOffset({120, 300});
    EXPECT_EQ(scrollView.contentOffset(), (Point{0, 300}));
    scrollView.beginDragging();
    scrollView.dragBy({-50, -40});
    EXPECT_EQ(scrollView.contentOffset().x, 0);
}

TEST_P(BaseScreenTest, TheAccessTokenReachesNoLogLineAndNoStoredAddress) {
    Log::Capture log;
    auto screen = loadedScreen(tokenRedirect);
    EXPECT_EQ(count(journal->checked, tokenRedirect), 1) << "the router sees the whole address";
    EXPECT_EQ(stored("titleIdentifier"),
              "http://site.test/callback?access_token=&token_type=bearer&return_to=http%3A%2F%2Fsite.test%2F");
    screen->webView()->loadRequestFromString("http://site.test/#access_token=FRAGMENT9");
    settle();
    // UIWebView reports the page it still shows, the redirect with the token.
    EXPECT_EQ(stored("refreshHTML"), isWK() ? "http://site.test/#access_token="
                                            : "http://site.test/callback?access_token=&token_type=bearer&return_to=http%3A%2F%2Fsite.test%2F");
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("SECRET123"), std::string::npos) << line;
        EXPECT_EQ(line.find("FRAGMENT9"), std::string::npos) << line;
    }
    // The defaults file as written to disk.
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    std::ifstream file(UserDefaults::standard().file(), std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("titleIdentifier"), std::string::npos);
    EXPECT_EQ(written.find("SECRET123"), std::string::npos);
    EXPECT_EQ(written.find("FRAGMENT9"), std::string::npos);
}

TEST_P(BaseScreenTest, ARequestWithoutAnAddressIsStillDecided) {
    auto screen = loadedScreen();
    EXPECT_TRUE(screen->checkURL(UrlRequest()));
    EXPECT_FALSE(stored("titleIdentifier"));
}

// Titles the page gives (or does not give): the finish hook always returns and keeps what
// the provider answered.
TEST_P(BaseScreenTest, TitleScriptsThatThrowNeverAnswerOrGiveOddTextEndTheFinishHook) {
    std::string huge(1 << 20, 'x');
    std::string control = std::string("A\x01\x1b[2J\tB\n") + '\0' + "C";
    site->addPage("http://site.test/throws",
                  {.title = "Shown", .scripts = {{"document.title", ScriptResult(WebErrors::scriptException("TypeError"))}}});
    site->addPage("http://site.test/huge", {.title = huge});
    site->addPage("http://site.test/control", {.title = control});

    auto screen = loadedScreen("http://site.test/throws");
    // The UIWebView kind answers a failed script with an empty text.
    EXPECT_EQ(screen->navigationBarTitle(), isWK() ? std::nullopt : std::optional<std::string>(""));
    EXPECT_EQ(journal->events.back(), isWK() ? "finished (none)" : "finished ");

    screen->webView()->loadRequestFromString("http://site.test/huge");
    settle();
    EXPECT_EQ(screen->navigationBarTitle(), huge);
    screen->webView()->loadRequestFromString("http://site.test/control");
    settle();
    EXPECT_EQ(screen->navigationBarTitle(), control);

    // Scripts the page never answers: the evaluation ends as lost (nothing, or "" on
    // UIWebView).
    site->setLosesScripts(true);
    screen->webView()->loadRequestFromString("http://site.test/");
    settle(30);
    EXPECT_EQ(journal->events.back(), isWK() ? "finished (none)" : "finished ");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, BaseScreenTest, ::testing::Values(Engine::WK, Engine::UI), parvela::test::engineName);

} // namespace
