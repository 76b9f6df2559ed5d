/*
 * Tests a page pushed onto the home tab from a link on its root page, once per web engine. The
 * screen asks each loaded page for share info through `shareScript`. A Share button and a model
 * appear only when WeChat counts as installed and the reply is a dictionary with a usable picture.
 * Other tests cover back steps through page history, then a pop to the root. They also check that
 * a login broadcast reloads the page, that a blank document loads, and that the screen is freed
 * once popped. Each test builds its site before `launch()`, then works through `pushFromHome`.
 */
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "core/categories/ObjectCommon.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/web/WebErrors.h"
#include "screens/PVCateExtensionViewController.h"
#include "screens/PVLoginViewController.h"
#include "social/PVAboutShare.h"
#include "social/PVShareModel.h"
#include "tests/screens/ScreenFlowTest.h"

namespace parvela::test {
namespace {

using platform::ScriptResult;
using platform::Value;

// The simulated site answers a page's script only when its text matches this exactly, so every
// page's `.scripts` entry uses this constant.
const std::string shareScript = "ParvelaJSBridge.getWechatShareInfo()";

// Wraps a dictionary as the value a page's script returns.
ScriptResult shareInfo(Value::Dictionary reply) { return ScriptResult(Value(std::move(reply))); }
// A reply with a picture, a link and a title: the shape that earns a Share button in these tests.
ScriptResult picturedShareInfo() {
    return shareInfo({{"image", Value("https://img.parvela.com/1.png")},
                      {"link", Value("https://www.parvela.com/pitches/1")},
                      {"title", Value("Pitch 1")}});
}

// The constructor registers `/pitches/1` and `/pitches/2` again after the base constructor did.
// The tests below depend on these entries' links and script.
class PushedPage : public ScreenFlowTest {
protected:
    // /pitches/1 offers a picture; /pitches/2 offers none.
    PushedPage() {
        site->addPage(address("/pitches/1"), {.title = "Pitch 1",
                                              .links = {{address("/pitches/2")}, {address("/")}},
                                              .scripts = {{shareScript, picturedShareInfo()}}});
        site->addPage(address("/pitches/2"), {.title = "Pitch 2", .links = {{address("/pitches/3")}}});
    }
    // Taps the link on tab 0's root page and returns the screen then on top of tab 0's stack. It
    // is null when that screen is not a `PVCateExtensionViewController`.
    std::shared_ptr<PVCateExtensionViewController> pushFromHome(const std::string& path) {
        tapLink(*rootScreen(0), address(path));
        return topScreen<PVCateExtensionViewController>(0);
    }
};

TEST_P(PushedPage, AShareButtonOnlyForAPictureWhileWeChatIsThere) {
    setWeChatInstalled(true);
    launch();
    auto page = pushFromHome("/pitches/1");
    ASSERT_TRUE(page);
    auto share = rightBarButton(*page);
    ASSERT_TRUE(share);
    ASSERT_TRUE(page->model());
    EXPECT_EQ(page->model()->weChatShareImage(), "https://img.parvela.com/1.png");
    EXPECT_EQ(page->navigationItem().title(), "Pitch 1");

    // Tapping Share gives the screen a share object built on the same model the button was shown
    // for.
    tapView(*share);
    ASSERT_TRUE(page->share());
    EXPECT_EQ(page->share()->shareModel(), page->model());

    // The next page offers nothing: the button goes, the model stays out of reach.
    auto model = page->model();
    // `/pitches/2` has no script registered, so its load brings no reply: the button goes, but the
    // model pointer kept from `/pitches/1` stays.
    tapLink(*page, address("/pitches/2"));
    EXPECT_FALSE(rightBarButton(*page));
    EXPECT_EQ(page->model(), model);
}

TEST_P(PushedPage, NoShareButtonWithoutWeChat) {
    setWeChatInstalled(false);
    launch();
    auto page = pushFromHome("/pitches/1");
    EXPECT_FALSE(rightBarButton(*page));
    EXPECT_FALSE(page->model());
}

// Replies of every wrong shape leave no Share button and no model.
TEST_P(PushedPage, UnusableRepliesShowNoShareButton) {
    // Each reply fails in its own way: empty or non-string image, no image, not a dictionary, an
    // empty value, no value at all, or a script error.
    const ScriptResult replies[] = {
        shareInfo({{"image", Value("")}, {"link", Value("x")}}),
        shareInfo({{"image", Value(3)}}),
        shareInfo({{"image", Value(Value::Array{Value("a")})}}),
        shareInfo({{"link", Value("https://www.parvela.com/")}}),
        ScriptResult(Value("https://img.parvela.com/1.png")),
        ScriptResult(Value(Value::Array{Value("image")})),
        ScriptResult(Value()),
        ScriptResult(std::nullopt),
        ScriptResult(platform::WebErrors::scriptLost()),
    };
    setWeChatInstalled(true);
    // After the loop `n` is 10, one past the last page, which the loop below uses as its bound.
    int n = 1;
    for (const auto& reply : replies) site->addPage(address("/odd/" + std::to_string(n++)), {.title = "Odd", .scripts = {{shareScript, reply}}});
    // The home page is registered again with a link to every odd page, because `pushFromHome` taps
    // links on the root page.
    site->addPage(address("/"), {.title = "Parvela", .links = {{address("/odd/1")}, {address("/odd/2")}, {address("/odd/3")},
                                                               {address("/odd/4")}, {address("/odd/5")}, {address("/odd/6")},
                                                               {address("/odd/7")}, {address("/odd/8")}, {address("/odd/9")}}});
    launch();
    for (int i = 1; i < n; ++i) {
        SCOPED_TRACE(i);
        auto page = pushFromHome("/odd/" + std::to_string(i));
        ASSERT_TRUE(page);
        EXPECT_FALSE(rightBarButton(*page));
        EXPECT_FALSE(page->model());
        // Back pops the odd page, so the next `pushFromHome` finds its new page on top of the
        // stack.
        tapView(*leftBarButton(*page));
    }
}

// Coming back from a screen above hides the button until the next finished load.
TEST_P(PushedPage, ReturningToThePageHidesTheShareButton) {
    setWeChatInstalled(true);
    launch();
    auto page = pushFromHome("/pitches/1");
    ASSERT_TRUE(rightBarButton(*page));
    // Presenting and dismissing a screen over the tab bar makes the pushed page appear again
    // without a new load.
    tabs->presentViewController(storyboard->instantiateViewControllerWithIdentifier("loginViewController"), platform::Animated::No);
    settle();
    tabs->dismissViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(rightBarButton(*page));
    // A reload finishes a load, which brings the button back.
    page->webView()->reload();
    settle();
    EXPECT_TRUE(rightBarButton(*page));
}

// Back (button or rightward swipe on the web view) steps back in the page's history, and
// without history pops to the tab's root.
TEST_P(PushedPage, BackAndSwipeGoBackInTheWebViewThenToTheTab) {
    launch();
    auto page = pushFromHome("/pitches/1");
    tapLink(*page, address("/pitches/2"));
    tapLink(*page, address("/pitches/3"));
    // Two entries: the home root and the one pushed page, though three pages were loaded in it.
    EXPECT_EQ(stack(0).viewControllers().size(), 2u) << "links inside a pushed page load in place";

    // The back button steps from `/pitches/3` to `/pitches/2` in the page's own history.
    tapView(*leftBarButton(*page));
    EXPECT_EQ(shownAddress(*page), address("/pitches/2"));
    swipeRight(*page->webView()->providerView());
    EXPECT_EQ(shownAddress(*page), address("/pitches/1"));
    EXPECT_EQ(topScreen(0), page);
    // With no history left, the swipe pops the screen and the tab bar shows again.
    swipeRight(*page->webView()->providerView());
    EXPECT_EQ(stack(0).viewControllers().size(), 1u);
    EXPECT_FALSE(tabs->tabBar().isHidden());
}

// A login elsewhere reloads every pushed page, covered or not, with the stored page.
TEST_P(PushedPage, ALoginBroadcastReloadsTheCoveredPage) {
    launch();
    auto page = pushFromHome("/pitches/1");
    tabs->presentViewController(storyboard->instantiateViewControllerWithIdentifier("loginViewController"), platform::Animated::No);
    settle();
    // The address the login broadcast makes every pushed page load.
    ObjectCommon::saveToUserDefaultsWithValue(Value(address("/pitches/4")), "loadURLAfterLogin");
    platform::NotificationCenter::defaultCenter().post("loginSuccess");
    settle();
    EXPECT_EQ(shownAddress(*page), address("/pitches/4"));
}

// The pushed page has no blank route: a blank document loads in it.
TEST_P(PushedPage, AboutBlankLoadsInAPushedPage) {
    launch();
    auto page = pushFromHome("/pitches/1");
    // The same blank request is accepted by the pushed screen and refused by the home tab's root
    // screen.
    EXPECT_TRUE(page->checkURL(platform::UrlRequest::withString("about:blank")));
    EXPECT_FALSE(rootScreen(0)->checkURL(platform::UrlRequest::withString("about:blank")));
}

// The page goes with its stack entry: popped, it lets go of everything, observers too.
TEST_P(PushedPage, APoppedPageGoesAway) {
    launch();
    // Only a weak reference is kept, so the stack entry is the sole owner; it is locked just long
    // enough to find the back button.
    std::weak_ptr<PVCateExtensionViewController> gone = pushFromHome("/pitches/1");
    tapView(*leftBarButton(*gone.lock()));
    settle();
    EXPECT_TRUE(gone.expired());
    // The broadcast after the page went has no expectation after it: the test only needs it to go
    // through with no screen left observing it.
    ObjectCommon::saveToUserDefaultsWithValue(Value(address("/pitches/4")), "loadURLAfterLogin");
    platform::NotificationCenter::defaultCenter().post("loginSuccess");
    settle();
}

// Each test runs once per engine, its name suffixed by `engineName`.
INSTANTIATE_TEST_SUITE_P(BothEngines, PushedPage, ::testing::Values(Engine::WK, Engine::UI), engineName);

} // namespace
} // namespace parvela::test
