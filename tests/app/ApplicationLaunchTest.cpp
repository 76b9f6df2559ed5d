#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "core/PVLogin.h"
#include "core/Settings.h"
#include "platform/components/AnalyticsClient.h"
#include "platform/components/IntroView.h"
#include "platform/components/PushClient.h"
#include "platform/components/PushDelivery.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/InMemoryKeychain.h"
#include "platform/render/Renderer.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBar.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Image.h"
#include "platform/web/WebEngineView.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "shell/PVMainTabBarController.h"
#include "tests/platform/web/SimulatedSiteTest.h"
#include "tests/support/TestEnvironment.h"
#include "web/PVWebViewBaseController.h"
#include "screens/PVCateExtensionViewController.h"
#include "tests/support/ScreenEngine.h"

namespace parvela::test {
namespace {

using platform::Application;
using platform::UserDefaults;
using platform::Value;

std::string page(const std::string& path) { return PVSiteRoot() + path; }
const std::string loginSuccess =
    "https://login_success/?access_token=t0k3n&token_type=bearer&return_to=https%3A%2F%2Fwww.parvela.com%2Fhome";

// The whole application as a user starts it: the bundle's Info.plist and main storyboard,
// the app delegate, on a simulated content site and the virtual clock.
class ApplicationLaunch : public SimulatedSiteTest {
protected:
    ApplicationLaunch() {
        registerApplicationClasses();
        for (const char* path : {"/", "/pitches/search", "/users/messages?s=parvela", "/home", "/pitches/9"}) {
            site->addPage(page(path), {.title = path});
        }
        site->addPage(page("/login"), {.title = "Login", .links = {{loginSuccess}}});
        site->addPage("https://login_success/", {.title = "Signed in"});
    }
    ~ApplicationLaunch() override { Application::shared().reset(); }

    std::shared_ptr<AppDelegate> launch() {
        Application::shared().reset();
        auto delegate = std::make_shared<AppDelegate>();
        Application::shared().launch(delegate);
        settle();
        return delegate;
    }
    static PVMainTabBarController& tabs(AppDelegate& delegate) {
        return dynamic_cast<PVMainTabBarController&>(*delegate.window()->rootViewController());
    }
    static std::shared_ptr<platform::IntroView> intro(AppDelegate& delegate) {
        for (const auto& view : delegate.window()->subviews()) {
            if (auto found = std::dynamic_pointer_cast<platform::IntroView>(view)) return found;
        }
        return nullptr;
    }
};

TEST_F(ApplicationLaunch, AFirstLaunchSeedsShowsTheIntroAndRunsAsAUserMeetsIt) {
    auto delegate = launch();
    auto& defaults = UserDefaults::standard();
    // Seeds of a fresh defaults file, and the start-up's other traces.
    EXPECT_EQ(defaults.stringForKey("isLogin"), "false");
    EXPECT_EQ(defaults.stringForKey("logoutFlag"), "false");
    EXPECT_EQ(defaults.stringForKey("userIdentifier"), "");
    EXPECT_EQ(defaults.stringForKey("compareVersion"), "1.0");
    EXPECT_TRUE(defaults.stringForKey("UserAgent")->ends_with(")Parvela/1.0") ||
                defaults.stringForKey("UserAgent")->ends_with("Parvela/1.0"));
    EXPECT_TRUE(defaults.objectForKey("deviceToken")) << "the push client's token arrived";
    EXPECT_EQ(dynamic_cast<platform::LocalPushClient&>(platform::PushClient::shared()).alias(), "");
    EXPECT_EQ(platform::AnalyticsClient::startRecord()->launches, 1);
    EXPECT_TRUE(delegate->localNotficationFlag());
    EXPECT_GE(platform::RunLoop::main().now(), AppDelegate::startUpPauseSeconds);

    // The intro lies over the visible tab bar, the home page loaded beneath it.
    auto& root = tabs(*delegate);
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_FALSE(root.tabBar().isHidden());
    auto home = std::dynamic_pointer_cast<PVWebViewBaseController>(
        dynamic_cast<platform::NavigationController&>(*root.viewControllers()[0]).topViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(engineOf(*home).url()->absoluteString(), page("/"));
    auto shown = intro(*delegate);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->alpha(), 1);
    auto picture = platform::Renderer::renderToImage(*delegate->window(), 1);
    auto page0 = platform::Color::rgb8(0x3B, 0xBD, 0x79);
    EXPECT_TRUE(picture->pixelAt(20, 20).isClose(page0, 0.02)) << "the first intro page fills the window";
    EXPECT_TRUE(picture->pixelAt(187, 160).isClose(platform::Color::white(), 0.02)) << "its white disc";
    // Over the tab bar, the dark band the page dots rest on.
    EXPECT_TRUE(picture->pixelAt(20, 640).isClose(platform::Color::rgb8(0x24, 0x30, 0x3C), 0.02)) << "over the tab bar";
    std::ofstream(testFolder() / "first-launch.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(picture->pngData()->data()), picture->pngData()->size());

    // Leaving the intro: swiping past the last page.
    for (int swipe = 0; swipe < 3; ++swipe) {
        shown->scrollView().fling({2000, 0});
        settle(1);
    }
    EXPECT_FALSE(intro(*delegate));
    auto after = platform::Renderer::renderToImage(*delegate->window(), 1);
    EXPECT_FALSE(after->pixelAt(20, 640).isClose(page0, 0.05)) << "the tab bar shows again";

    // The login gate on tabs 2 and 3.
    root.tapTab(2);
    settle();
    auto login = std::dynamic_pointer_cast<PVWebViewBaseController>(root.presentedViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(engineOf(*login).url()->absoluteString(), page("/login"));

    // A payload opened from the background pushes its page under the login screen.
    Application::shared().setApplicationState(platform::ApplicationState::Background);
    auto payload = testFolder() / "payload.json";
    std::ofstream(payload) << R"({"aps": {"alert": "new"}, "link": ")" << page("/pitches/9") << R"("})";
    EXPECT_TRUE(platform::PushDelivery::deliverPayloadFile(payload));
    Application::shared().setApplicationState(platform::ApplicationState::Active);
    settle();
    auto& messages = dynamic_cast<platform::NavigationController&>(*root.viewControllers()[2]);
    auto pushed = std::dynamic_pointer_cast<PVCateExtensionViewController>(messages.topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->loadHTML(), page("/pitches/9"));
    EXPECT_EQ(root.presentedViewController(), login) << "the login screen stays in front";

    // A login through the login screen.
    EXPECT_TRUE(engineOf(*login).tapLink(loginSuccess));
    settle();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "true");
    EXPECT_EQ(platform::Keychain::current().text(PVKeychainService(), "token"), "t0k3n");
    EXPECT_FALSE(root.presentedViewController()) << "the login screen closed";
    root.tapTab(3);
    settle();
    EXPECT_FALSE(root.presentedViewController()) << "logged in, the gate lets mine show";

    // A bad payload changes nothing.
    std::ofstream(payload, std::ios::trunc) << R"({"tab": "3; rm -rf /", "link": 7})";
    Application::shared().setApplicationState(platform::ApplicationState::Background);
    EXPECT_TRUE(platform::PushDelivery::deliverPayloadFile(payload));
    Application::shared().setApplicationState(platform::ApplicationState::Active);
    settle();
    EXPECT_EQ(root.selectedIndex(), 3u);
}

TEST_F(ApplicationLaunch, ALaterLaunchSeedsNothingAndShowsNoIntro) {
    auto first = launch();
    auto token = UserDefaults::standard().objectForKey("deviceToken");
    UserDefaults::standard().setObject(Value("true"), "isLogin");
    UserDefaults::standard().synchronize();
    first.reset();

    UserDefaults::resetStandard(UserDefaults::standard().file());
    platform::PushClient::install(std::make_shared<platform::LocalPushClient>());
    auto second = launch();
    EXPECT_FALSE(intro(*second));
    EXPECT_EQ(UserDefaults::standard().stringForKey("isLogin"), "true");
    EXPECT_EQ(dynamic_cast<platform::LocalPushClient&>(platform::PushClient::shared()).aliasRequests().size(), 0u);
    EXPECT_EQ(UserDefaults::standard().objectForKey("deviceToken"), token) << "the same device token";
    EXPECT_EQ(platform::AnalyticsClient::startRecord()->launches, 2);
}

// Notes when each item is read, on the virtual clock.
class ReadTimingKeychain : public platform::InMemoryKeychain {
public:
    std::optional<std::string> text(const std::string& service, const std::string& account) override {
        if (account == PVLogin::tokenAccount) tokenReadsAt.push_back(platform::RunLoop::main().now());
        return InMemoryKeychain::text(service, account);
    }
    std::vector<double> tokenReadsAt;
};

// The token is read once at start, within the start-up pause (where the desktop's keychain
// hides its D-Bus round trips), not at the first API request after it; and the pause is as
// long as before.
TEST_F(ApplicationLaunch, TheStoredTokenIsReadWithinTheStartUpPause) {
    auto keychain = std::make_shared<ReadTimingKeychain>();
    ASSERT_TRUE(keychain->setText("t0k3n", PVKeychainService(), PVLogin::tokenAccount).ok());
    platform::Keychain::install(keychain);
    const double began = platform::RunLoop::main().now();
    auto delegate = launch();
    ASSERT_FALSE(keychain->tokenReadsAt.empty());
    EXPECT_LT(keychain->tokenReadsAt.front() - began, AppDelegate::startUpPauseSeconds);
    EXPECT_GE(platform::RunLoop::main().now() - began, AppDelegate::startUpPauseSeconds);
}

TEST_F(ApplicationLaunch, EveryOpenedAddressIsTakenAndTheBadgeClearsInTheForeground) {
    auto delegate = launch();
    for (const char* text : {"wx0000000000000000://oauth?code=1&state=x", "https://www.parvela.com/", "wx://", "a:"}) {
        auto url = platform::Url::fromString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_TRUE(Application::shared().handleOpenURL(*url)) << text;
    }
    Application::shared().setApplicationIconBadgeNumber(5);
    Application::shared().setApplicationState(platform::ApplicationState::Background);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 5);
    Application::shared().setApplicationState(platform::ApplicationState::Active);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(ApplicationLaunch, InTheForegroundEverySecondNotificationJumps) {
    auto delegate = launch();
    auto& root = tabs(*delegate);
    // The first, third... only flip the flag; the second, fourth... jump.
    const int tabs_[] = {1, 2, 1, 3};
    const std::size_t selected[] = {0, 2, 2, 3};
    for (int notification = 0; notification < 4; ++notification) {
        Application::shared().receiveRemoteNotification({{"tab", tabs_[notification]}},
                                                        [](platform::BackgroundFetchResult result) {
                                                            EXPECT_EQ(result, platform::BackgroundFetchResult::NewData);
                                                        });
        settle();
        EXPECT_EQ(root.selectedIndex(), selected[notification]) << "notification " << notification + 1;
    }
}

TEST_F(ApplicationLaunch, ABackgroundJumpLeavesTheFlagAsItWas) {
    auto delegate = launch();
    auto& root = tabs(*delegate);
    auto deliver = [](int tab, platform::ApplicationState state) {
        Application::shared().setApplicationState(state);
        Application::shared().receiveRemoteNotification({{"tab", tab}});
        Application::shared().setApplicationState(platform::ApplicationState::Active);
        settle();
    };
    deliver(1, platform::ApplicationState::Active);
    EXPECT_EQ(root.selectedIndex(), 0u) << "the first in the foreground only flips the flag";
    EXPECT_FALSE(delegate->localNotficationFlag());
    deliver(2, platform::ApplicationState::Background);
    EXPECT_EQ(root.selectedIndex(), 2u) << "opened from the background: at once";
    EXPECT_FALSE(delegate->localNotficationFlag());
    deliver(3, platform::ApplicationState::Active);
    EXPECT_EQ(root.selectedIndex(), 3u) << "so the next in the foreground jumps";
    EXPECT_TRUE(delegate->localNotficationFlag());
}

} // namespace
} // namespace parvela::test
