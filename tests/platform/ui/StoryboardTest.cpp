/*
 * Loads storyboards, which are JSON descriptions of scenes, from a temporary bundle and from
 * strings, and checks what instantiation makes and what loading refuses. The fixture registers two
 * classes by name, copies the fixture storyboard and two 2x tab images into the bundle, and points
 * the main resource path there so Storyboard::named finds it; TearDown clears that path. Further
 * tests cover scene references, which must form a tree of limited depth, a scene's navigation bar
 * elements with their outlets and actions, and a table of malformed inputs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/ImageContext.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/controllers/StoryboardRegistry.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

// Empty subclasses, registered under their own names, let the tests tell which class a scene
// produced.
class FixtureScreen : public ViewController {};
class FixtureTabs : public TabBarController {};

// Fixture files are read from the source tree and copied into the bundle, or read in place.
const std::filesystem::path fixtures = std::filesystem::path(PARVELA_TESTS_SOURCE_DIR) / "platform" / "ui" / "fixtures";

// Draws a red image at the given point size and scale and writes it as PNG; a failing ASSERT
// returns from this helper only, not from the calling test.
void writePng(const std::filesystem::path& path, Size size, double scale) {
    ImageContext context(size, Opacity::Transparent, scale);
    context.fillRect({{0, 0}, size}, Color::red());
    auto png = context.image()->pngData();
    ASSERT_TRUE(png);
    ASSERT_TRUE(files::writeAtomically(path, *png).ok());
}

// A bundle holding the fixture storyboard and its two tab images (at 2x).
class StoryboardTest : public ::testing::Test {
protected:
    // Classes are registered before loading so the storyboard's class names resolve. The images
    // are 30 by 30 points at scale 2 under @2x names, and the first test expects that size back.
    void SetUp() override {
        StoryboardRegistry::shared().registerClass<FixtureScreen>("FixtureScreen");
        StoryboardRegistry::shared().registerClass<FixtureTabs>("FixtureTabs");
        auto bundle = parvela::test::testFolder() / "bundle";
        std::filesystem::create_directories(bundle / "images");
        std::filesystem::copy_file(fixtures / "Test.storyboard.json", bundle / "Test.storyboard.json");
        writePng(bundle / "images" / "fixture_tab@2x.png", {30, 30}, 2);
        writePng(bundle / "images" / "fixture_tabHL@2x.png", {30, 30}, 2);
        Bundle::setMainResourcePath(bundle);
        storyboard = Storyboard::named("Test");
        ASSERT_TRUE(storyboard);
    }
    // Clearing the path keeps later tests from finding this bundle.
    void TearDown() override { Bundle::setMainResourcePath({}); }

    std::shared_ptr<Storyboard> storyboard;
};

// The initial scene is a FixtureTabs over two navigation stacks. The first item has a title and a
// selected image distinct from its image; the second has tag 3 and no image; the bar holds the
// very item objects of the children. Each controller made keeps the storyboard, and none loads its
// view.
TEST_F(StoryboardTest, TheInitialSceneIsATabBarOfStacksWithTheirItems) {
    auto tabs = std::dynamic_pointer_cast<FixtureTabs>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->viewControllers().size(), 2u);
    auto home = std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers()[0]);
    auto mine = std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers()[1]);
    ASSERT_TRUE(home && mine);
    auto homeScreen = home->topViewController();
    EXPECT_TRUE(std::dynamic_pointer_cast<FixtureScreen>(homeScreen));
    EXPECT_EQ(homeScreen->title(), "Home");
    EXPECT_EQ(tabs->selectedIndex(), 0u);

    EXPECT_EQ(home->tabBarItem().title(), "首页");
    ASSERT_TRUE(home->tabBarItem().image());
    EXPECT_EQ(home->tabBarItem().image()->size(), (Size{30, 30}));
    EXPECT_NE(home->tabBarItem().selectedImage(), home->tabBarItem().image());
    EXPECT_EQ(mine->tabBarItem().title(), "我的");
    EXPECT_EQ(mine->tabBarItem().tag(), 3);
    EXPECT_EQ(mine->tabBarItem().image(), nullptr);
    EXPECT_EQ(tabs->tabBar().items()[1].get(), &mine->tabBarItem());

    for (const ViewController* controller : {static_cast<ViewController*>(tabs.get()), static_cast<ViewController*>(home.get()),
                                             homeScreen.get(), mine->topViewController().get()}) {
        EXPECT_EQ(controller->storyboard(), storyboard);
    }
    EXPECT_FALSE(homeScreen->isViewLoaded());
}

// Each call makes a new controller; the "plain" scene gives one that is not a FixtureScreen.
TEST_F(StoryboardTest, EveryInstantiationMakesNewControllers) {
    auto first = storyboard->instantiate<FixtureScreen>("page");
    auto second = storyboard->instantiate<FixtureScreen>("page");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    auto plain = storyboard->instantiateViewControllerWithIdentifier("plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(std::dynamic_pointer_cast<FixtureScreen>(plain));
}

// The controller keeps its storyboard alive after both the temporary from named and the fixture's
// pointer are gone.
TEST_F(StoryboardTest, AControllerKeepsItsStoryboardToMakeMoreScreens) {
    auto page = Storyboard::named("Test")->instantiate<FixtureScreen>("page");
    storyboard.reset();
    ASSERT_TRUE(page->storyboard());
    EXPECT_TRUE(page->storyboard()->instantiate<FixtureScreen>("page"));
}

// A missing scene, an unregistered class and a missing file each give null; the first two are
// logged, and the initial controller of the unregistered storyboard is null too.
TEST_F(StoryboardTest, NoSceneOrNoClassGivesNoController) {
    Log::Capture log;
    EXPECT_EQ(storyboard->instantiateViewControllerWithIdentifier("nowhere"), nullptr);
    EXPECT_TRUE(log.contains("no scene \"nowhere\""));
    auto unregistered = Storyboard::fromJson(R"({"scenes": [{"identifier": "a", "class": "NobodysClass"}]})");
    ASSERT_TRUE(unregistered);
    EXPECT_EQ(unregistered->instantiateViewControllerWithIdentifier("a"), nullptr);
    EXPECT_TRUE(log.contains("no class registered as NobodysClass"));
    EXPECT_EQ(unregistered->instantiateInitialViewController(), nullptr);
    EXPECT_EQ(Storyboard::named("Missing"), nullptr);
}

// rootViewController requires a navigation controller class and viewControllers a tab bar
// controller class; fromJson accepts both mistakes, and instantiation refuses them with a log
// line.
TEST_F(StoryboardTest, AContainerSceneOfAnotherClassGivesNoController) {
    auto storyboardOfMistakes = Storyboard::fromJson(R"({"scenes": [
        {"identifier": "stack", "class": "FixtureScreen", "rootViewController": "leaf"},
        {"identifier": "tabs", "class": "NavigationController", "viewControllers": ["otherLeaf"]},
        {"identifier": "leaf"}, {"identifier": "otherLeaf"}]})");
    ASSERT_TRUE(storyboardOfMistakes);
    Log::Capture log;
    EXPECT_EQ(storyboardOfMistakes->instantiateViewControllerWithIdentifier("stack"), nullptr);
    EXPECT_EQ(storyboardOfMistakes->instantiateViewControllerWithIdentifier("tabs"), nullptr);
    EXPECT_TRUE(log.contains("FixtureScreen is no navigation controller"));
    EXPECT_TRUE(log.contains("NavigationController is no tab bar controller"));
}

// Scenes s0 .. s<count - 1>, each the root of a navigation stack made by the one before;
// the last closes a loop back to s0 when asked, else it is a plain screen.
std::string chainOfScenes(std::size_t count, bool closesLoop) {
    std::string text = R"({"initialScene": "s0", "scenes": [)";
    for (std::size_t i = 0; i < count; ++i) {
        // A comma goes before every scene but the first.
        text += i ? "," : "";
        text += R"({"identifier": "s)" + std::to_string(i) + '"';
        // For count 3 without the loop, s0 roots s1, s1 roots s2, and s2 has no root; with
        // closesLoop, s2 roots (2 + 1) % 3, that is s0.
        if (i + 1 < count || closesLoop) text += R"(, "rootViewController": "s)" + std::to_string((i + 1) % count) + '"';
        text += "}";
    }
    return text + "]}";
}

// Listed twice at each of 20 levels, a scene would be made 2^20 times from 1 KB.
TEST(StoryboardReferences, ASceneInTwoPlacesIsRefusedBeforeAnythingIsMade) {
    Log::Capture log;
    // Refused at load, naming the scene that is referenced twice.
    EXPECT_EQ(Storyboard::fromFile(fixtures / "Doubling.storyboard.json"), nullptr);
    EXPECT_TRUE(log.contains("Storyboard: scene \"t1\" stands in two places"));
}

// Checked by walking, not recursing: neither overflows the stack.
TEST(StoryboardReferences, AChainOrLoopOfFiftyThousandScenesIsRefused) {
    Log::Capture log;
    // An open chain of 50000 fails on depth; the same chain closed into a loop fails as containing
    // itself.
    EXPECT_EQ(Storyboard::fromJson(chainOfScenes(50000, false)), nullptr);
    EXPECT_TRUE(log.contains("Storyboard: scenes nest deeper than 16"));
    EXPECT_EQ(Storyboard::fromJson(chainOfScenes(50000, true)), nullptr);
    EXPECT_TRUE(log.contains("contains itself"));
}

TEST(StoryboardReferences, AChainAsDeepAsAllowedIsMadeWholeAndOneDeeperIsRefused) {
    auto deepest = Storyboard::fromJson(chainOfScenes(Storyboard::maximumSceneDepth, false));
    ASSERT_TRUE(deepest);
    auto controller = deepest->instantiateInitialViewController();
    std::size_t depth = 0;
    // Follows topViewController down the stacks and counts every controller, the final plain
    // screen included: a chain of 3 gives s0, s1 and s2, a depth of 3.
    for (; controller; ++depth) {
        auto* stack = dynamic_cast<NavigationController*>(controller.get());
        controller = stack ? stack->topViewController() : nullptr;
    }
    EXPECT_EQ(depth, Storyboard::maximumSceneDepth);
    Log::Capture log;
    EXPECT_EQ(Storyboard::fromJson(chainOfScenes(Storyboard::maximumSceneDepth + 1, false)), nullptr);
}

// A screen with its own bar, as a presented screen's scene gives it.
class BarScreen : public ViewController {
public:
    // Weak, since the elements belong to the view; they are empty until the view loads.
    std::weak_ptr<NavigationBar> bar;
    std::weak_ptr<NavigationItem> item;
    std::weak_ptr<Button> back;
    int backTaps = 0;
    // Set in viewDidLoad to whether all three outlets were connected by then.
    bool connectedBeforeViewDidLoad = false;

protected:
    // Called by name for each outlet in the scene; false for an unknown name gives the "has no
    // outlet" log.
    bool connectOutlet(const std::string& name, const OutletObject& object) override {
        if (name == "bar") return assignOutlet(object, bar);
        if (name == "item") return assignOutlet(object, item);
        if (name == "back") return assignOutlet(object, back);
        return false;
    }
    // Only "back:" is handled; any other name returns false, which gives the "has no action" log.
    bool performAction(const std::string& name) override {
        if (name != "back:") return false;
        ++backTaps;
        return true;
    }
    void viewDidLoad() override { connectedBeforeViewDidLoad = !bar.expired() && !item.expired() && !back.expired(); }
};

// The bar is made when the view loads and is connected before viewDidLoad. It sits below the
// status bar across the view's width, its top item is the item outlet, and the button is that
// item's left custom view.
TEST(StoryboardSceneElements, ABarWithItemAndButtonIsMadeWithTheViewAndConnected) {
    StoryboardRegistry::shared().registerClass<BarScreen>("BarScreen");
    auto storyboard = Storyboard::fromJson(R"({"scenes": [{"identifier": "login", "class": "BarScreen",
        "navigationBar": {"outlet": "bar", "item": {"outlet": "item", "title": "登录",
                          "leftButton": {"outlet": "back", "action": "back:"}}}}]})");
    ASSERT_TRUE(storyboard);
    auto screen = storyboard->instantiate<BarScreen>("login");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->bar.expired()) << "made with the view, not before";

    screen->view();
    EXPECT_TRUE(screen->connectedBeforeViewDidLoad);
    auto bar = screen->bar.lock();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), screen->view().get());
    EXPECT_EQ(bar->frame(), Rect({0, statusBarHeight}, {screen->view()->bounds().size.width, NavigationBar::height}));
    EXPECT_EQ(bar->topItem(), screen->item.lock());
    EXPECT_EQ(screen->item.lock()->title(), "登录");
    ASSERT_TRUE(screen->item.lock()->leftBarButtonItem());
    EXPECT_EQ(screen->item.lock()->leftBarButtonItem()->customView(), screen->back.lock());

    screen->back.lock()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->backTaps, 1);

    // The elements belong to the view; the button's action does not keep the screen.
    std::weak_ptr<BarScreen> gone = screen;
    auto back = screen->back.lock();
    screen.reset();
    EXPECT_TRUE(gone.expired());
    back->sendActions(ControlEvent::TouchUpInside);
}

// Outlet "bars" is unknown and logged as the view loads. "back" still connects, so its "close:"
// action reaches performAction, is refused and logged, and backTaps stays 0.
TEST(StoryboardSceneElements, UnknownOutletsAndActionsAreLogged) {
    StoryboardRegistry::shared().registerClass<BarScreen>("BarScreen");
    auto storyboard = Storyboard::fromJson(R"({"scenes": [{"identifier": "a", "class": "BarScreen",
        "navigationBar": {"outlet": "bars", "item": {"leftButton": {"outlet": "back", "action": "close:"}}}}]})");
    ASSERT_TRUE(storyboard);
    Log::Capture log;
    auto screen = storyboard->instantiate<BarScreen>("a");
    screen->view();
    EXPECT_TRUE(log.contains("BarScreen has no outlet bars"));
    screen->back.lock()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_TRUE(log.contains("BarScreen has no action close:"));
    EXPECT_EQ(screen->backTaps, 0);
}

// name becomes the case's test suffix through the lambda at the end of the instantiation.
struct MalformedCase {
    const char* name;
    const char* json;
};

class MalformedStoryboardTest : public ::testing::TestWithParam<MalformedCase> {};

// Every case must make fromJson return null and log under the "Storyboard: " prefix.
TEST_P(MalformedStoryboardTest, IsRefused) {
    Log::Capture log;
    EXPECT_EQ(Storyboard::fromJson(GetParam().json), nullptr);
    EXPECT_TRUE(log.contains("Storyboard: "));
}

// The rules checked are: valid JSON with a scene list; non-empty, unique identifiers; references
// only to existing scenes; no scene containing itself, even through another; each scene referenced
// at most once, even within one list; no scene reachable only below a loop; an existing initial
// scene; typed titles, tags, bars, bar item titles and actions; and never both container kinds in
// one scene.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, MalformedStoryboardTest,
    ::testing::Values(
        MalformedCase{"NotJson", "scenes:"}, MalformedCase{"NoSceneList", R"({"initialScene": "a"})"},
        MalformedCase{"SceneWithoutIdentifier", R"({"scenes": [{"class": "ViewController"}]})"},
        MalformedCase{"EmptyIdentifier", R"({"scenes": [{"identifier": ""}]})"},
        MalformedCase{"TwoScenesOfOneName", R"({"scenes": [{"identifier": "a"}, {"identifier": "a"}]})"},
        MalformedCase{"ReferenceToNoScene", R"({"scenes": [{"identifier": "a", "rootViewController": "b"}]})"},
        MalformedCase{"SceneContainingItself",
                      R"({"scenes": [{"identifier": "a", "viewControllers": ["b"]},
                                     {"identifier": "b", "rootViewController": "a"}]})"},
        MalformedCase{"SceneInTwoContainers",
                      R"({"scenes": [{"identifier": "a", "viewControllers": ["c"]},
                                     {"identifier": "b", "rootViewController": "c"}, {"identifier": "c"}]})"},
        MalformedCase{"SceneTwiceInOneContainer",
                      R"({"scenes": [{"identifier": "a", "viewControllers": ["b", "b"]}, {"identifier": "b"}]})"},
        MalformedCase{"SceneBelowALoop",
                      R"({"scenes": [{"identifier": "a"}, {"identifier": "x", "viewControllers": ["y", "a"]},
                                     {"identifier": "y", "rootViewController": "x"}]})"},
        MalformedCase{"InitialSceneNotAScene", R"({"initialScene": "b", "scenes": [{"identifier": "a"}]})"},
        MalformedCase{"TitleNotText", R"({"scenes": [{"identifier": "a", "title": 3}]})"},
        MalformedCase{"BothContainerKinds",
                      R"({"scenes": [{"identifier": "a", "rootViewController": "b", "viewControllers": []},
                                     {"identifier": "b"}]})"},
        MalformedCase{"TagNotANumber", R"({"scenes": [{"identifier": "a", "tabBarItem": {"tag": "3"}}]})"},
        MalformedCase{"BarNotADictionary", R"({"scenes": [{"identifier": "a", "navigationBar": []}]})"},
        MalformedCase{"BarItemTitleNotText",
                      R"({"scenes": [{"identifier": "a", "navigationBar": {"item": {"title": 1}}}]})"},
        MalformedCase{"ButtonActionNotText", R"({"scenes": [{"identifier": "a",
                          "navigationBar": {"item": {"leftButton": {"action": ["back:"]}}}}]})"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace platform
