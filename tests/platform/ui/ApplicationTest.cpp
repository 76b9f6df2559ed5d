/*
 * Tests the shared Application instance. The areas covered are URL opening through an injected
 * opener and predicate, delegate calls for lifecycle state changes, local and remote notification
 * delivery, device token registration, memory warnings, and launching from a bundle's main
 * storyboard. RecordingAppDelegate turns each delegate call it overrides into a line of text in
 * the events list it shares with the fixture, and tests compare the lines taken with takeEvents in
 * order. ApplicationTest installs that delegate in SetUp. LaunchTest also writes a property list
 * and a storyboard into a test folder, points the main bundle at it, and clears that path in
 * TearDown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/StoryboardRegistry.h"
#include "platform/ui/controllers/TabBarController.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The optional returned by fromString is dereferenced without a check, so only URL literals that
// parse may be passed.
Url url(const char* text) { return *Url::fromString(text); }

// Records the calls it hears; answers remote notifications in the plain form only
// unless told to answer the form with a completion.
class RecordingAppDelegate : public ApplicationDelegate {
public:
    // The delegate holds the same event list as the fixture, so lines it records are seen by
    // takeEvents.
    explicit RecordingAppDelegate(std::shared_ptr<Events> events) : m_events(std::move(events)) {}

    bool applicationDidFinishLaunchingWithOptions(Application& application, const Value::Dictionary&) override {
        // Records whether the window is visible and whether the state is still Inactive at the
        // moment this callback runs; LaunchTest expects "window not shown, inactive".
        m_events->push_back(std::string("launching, window ") + (window() && window()->isVisible() ? "shown" : "not shown") +
                            (application.applicationState() == ApplicationState::Inactive ? ", inactive" : ""));
        return true;
    }
    bool applicationOpenURL(Application&, const Url& opened, const std::optional<std::string>& source,
                            const Value&) override {
        // An absent source is written as "nowhere".
        m_events->push_back("open " + opened.absoluteString() + " from " + source.value_or("nowhere"));
        return true;
    }
    void applicationWillResignActive(Application&) override { m_events->push_back("will resign active"); }
    void applicationDidEnterBackground(Application&) override { m_events->push_back("did enter background"); }
    void applicationWillEnterForeground(Application&) override { m_events->push_back("will enter foreground"); }
    void applicationDidBecomeActive(Application&) override { m_events->push_back("did become active"); }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&, const Bytes& token) override {
        m_events->push_back("token of " + std::to_string(token.size()) + " bytes");
    }
    void applicationDidReceiveRemoteNotification(Application&, const Value::Dictionary& payload) override {
        // The payload must hold a string under "link", because at() and the dereference both
        // assume it is there.
        m_events->push_back("remote, plain form, link " + *payload.at("link").string());
    }
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(Application& application,
                                                                       const Value::Dictionary& payload,
                                                                       FetchCompletionHandler completion) override {
        // When not answering the completion form, this hands over to the base implementation; the
        // remote notification test shows that this leads to the plain-form call and a NoData
        // result.
        if (!answersCompletionForm) {
            ApplicationDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(application, payload,
                                                                                               std::move(completion));
            return;
        }
        m_events->push_back("remote, completion form");
        completion(BackgroundFetchResult::NewData);
    }
    void applicationDidReceiveLocalNotification(Application&, const LocalNotification& notification) override {
        m_events->push_back("local " + notification.alertBody.value_or("") + ", tab " +
                            notification.userInfo.at("tab").description());
    }

    // A public switch that the remote notification test flips between two deliveries.
    bool answersCompletionForm = false;

private:
    std::shared_ptr<Events> m_events;
};

class ApplicationTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The delegate member is built from the base fixture's event list, which exists before
        // derived members are initialised.
        application.setDelegate(delegate);
    }
    LocalNotification notification(const std::string& body) {
        LocalNotification made;
        made.alertBody = body;
        made.soundName = LocalNotification::defaultSoundName;
        // The userInfo value shows up in recorded lines as "tab 2".
        made.userInfo = {{"tab", Value(2)}};
        return made;
    }

    // A reference to the process-wide shared instance, so every test here drives the same object.
    Application& application = Application::shared();
    std::shared_ptr<RecordingAppDelegate> delegate = std::make_shared<RecordingAppDelegate>(events);
};

TEST_F(ApplicationTest, OpeningAUrlGoesThroughTheOpener) {
    // Before any opener is set, openURL answers false.
    EXPECT_FALSE(application.openURL(url("itms-apps://itunes.apple.com/app/id1")));
    std::vector<std::string> opened;
    // The opener sees every URL handed to openURL and answers true only for https; openURL returns
    // that answer.
    application.setURLOpener([&](const Url& address) {
        opened.push_back(address.absoluteString());
        return address.scheme() == "https";
    });
    EXPECT_FALSE(application.openURL(url("itms-apps://itunes.apple.com/app/id1")));
    EXPECT_TRUE(application.openURL(url("https://beta.example.com/app")));
    EXPECT_THAT(opened, ElementsAre("itms-apps://itunes.apple.com/app/id1", "https://beta.example.com/app"));
}

TEST_F(ApplicationTest, WhetherAUrlCanBeOpenedIsThePredicatesAnswer) {
    EXPECT_FALSE(application.canOpenURL(url("weixin://")));
    // canOpenURL returns whatever the installed predicate answers.
    application.setCanOpenURLPredicate([](const Url& address) { return address.scheme() == "weixin"; });
    EXPECT_TRUE(application.canOpenURL(url("weixin://")));
    EXPECT_FALSE(application.canOpenURL(url("mqq://")));
}

TEST_F(ApplicationTest, AUrlFromAnotherApplicationReachesTheDelegate) {
    // The URL and the source identifier reach the delegate's open callback unchanged, and its true
    // is returned.
    EXPECT_TRUE(application.handleOpenURL(url("wx0123456789abcdef://oauth?code=1"), "com.tencent.xin"));
    EXPECT_THAT(takeEvents(), ElementsAre("open wx0123456789abcdef://oauth?code=1 from com.tencent.xin"));
}

// One state transition: name becomes the test name suffix, and calls lists the expected delegate
// lines in order.
struct StateChangeCase {
    const char* name;
    ApplicationState from;
    ApplicationState to;
    std::vector<std::string> calls;
};

class ApplicationStateTest : public ApplicationTest, public ::testing::WithParamInterface<StateChangeCase> {};

TEST_P(ApplicationStateTest, TheDelegateHearsEveryStepOfAChange) {
    const StateChangeCase& row = GetParam();
    // The delegate is detached while the starting state is set, so only the from-to change is
    // recorded.
    application.setDelegate(nullptr);
    application.setApplicationState(row.from);
    application.setDelegate(delegate);
    application.setApplicationState(row.to);
    EXPECT_EQ(application.applicationState(), row.to);
    EXPECT_EQ(takeEvents(), row.calls);
}

// The rows show the steps: leaving Active first resigns, leaving Background first enters the
// foreground, reaching Active adds did become active, and an unchanged state calls nothing.
INSTANTIATE_TEST_SUITE_P(
    Changes, ApplicationStateTest,
    ::testing::Values(
        StateChangeCase{"ToBackground", ApplicationState::Active, ApplicationState::Background,
                        {"will resign active", "did enter background"}},
        StateChangeCase{"BackToForeground", ApplicationState::Background, ApplicationState::Active,
                        {"will enter foreground", "did become active"}},
        StateChangeCase{"Resign", ApplicationState::Active, ApplicationState::Inactive, {"will resign active"}},
        StateChangeCase{"OpenedFromANotification", ApplicationState::Background, ApplicationState::Inactive,
                        {"will enter foreground"}},
        StateChangeCase{"NoChange", ApplicationState::Active, ApplicationState::Active, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ApplicationTest, ALocalNotificationReachesTheDelegateOnALaterTurnWhileActive) {
    // Scheduling does not call the delegate right away; delivery waits for a later loop turn.
    application.scheduleLocalNotification(notification("新消息"));
    EXPECT_THAT(*events, IsEmpty());
    RunLoop::main().runDue();
    EXPECT_THAT(takeEvents(), ElementsAre("local 新消息, tab 2"));
}

TEST_F(ApplicationTest, ALocalNotificationFiringInTheBackgroundIsShownToTheUserInstead) {
    std::vector<std::string> shown;
    application.setUserNotificationPresenter(
        [&](const LocalNotification& fired) { shown.push_back(fired.alertBody.value_or("")); });
    application.scheduleLocalNotification(notification("早上好"));
    // The app is in the background by the time the notification fires, so the presenter gets it
    // and the delegate hears nothing.
    application.setApplicationState(ApplicationState::Background);
    // Discards the state-change lines so the check below sees only what the notification caused.
    takeEvents();
    RunLoop::main().runDue();
    EXPECT_THAT(*events, IsEmpty());
    EXPECT_THAT(shown, ElementsAre("早上好"));
}

TEST_F(ApplicationTest, ALocalNotificationWaitsForItsFireDate) {
    using namespace std::chrono;
    auto later = notification("later");
    // The fire date is five seconds past the current wall-clock time in seconds since the epoch;
    // 4.9 s of loop time is short of it and 4.9 + 0.2 = 5.1 passes it.
    later.fireDate = Date{duration<double>(system_clock::now().time_since_epoch()).count() + 5};
    application.scheduleLocalNotification(later);
    RunLoop::main().advance(4.9);
    EXPECT_THAT(*events, IsEmpty());
    RunLoop::main().advance(0.2);
    EXPECT_THAT(takeEvents(), ElementsAre("local later, tab 2"));

    // Presenting now ignores the fire date, but delivery still waits for the next loop turn.
    application.presentLocalNotificationNow(later);
    RunLoop::main().runDue();
    EXPECT_THAT(takeEvents(), ElementsAre("local later, tab 2"));
}

TEST_F(ApplicationTest, ARemoteNotificationTakesTheCompletionFormWhereTheDelegateAnswersIt) {
    Value::Dictionary payload{{"link", Value("https://example.com/a")}};
    std::vector<BackgroundFetchResult> results;
    auto collect = [&](BackgroundFetchResult result) { results.push_back(result); };

    // With the switch off, this first delivery takes the plain form and the completion receives
    // NoData.
    application.receiveRemoteNotification(payload, collect);
    delegate->answersCompletionForm = true;
    application.receiveRemoteNotification(payload, collect);
    EXPECT_THAT(takeEvents(), ElementsAre("remote, plain form, link https://example.com/a", "remote, completion form"));
    EXPECT_THAT(results, ElementsAre(BackgroundFetchResult::NoData, BackgroundFetchResult::NewData));
}

TEST_F(ApplicationTest, TheDeviceTokenArrivesOnlyAfterRegistering) {
    // A token that arrives before registering produces no delegate call.
    application.receiveDeviceToken(Bytes(32, 7));
    EXPECT_THAT(*events, IsEmpty());
    application.registerUserNotificationSettings(UserNotificationType::Badge | UserNotificationType::Sound |
                                                 UserNotificationType::Alert);
    application.registerForRemoteNotifications();
    application.receiveDeviceToken(Bytes(32, 7));
    EXPECT_THAT(takeEvents(), ElementsAre("token of 32 bytes"));
    // The three flags combined give 7, so they occupy distinct single bits.
    EXPECT_EQ(static_cast<unsigned>(application.currentUserNotificationTypes()), 7u);
}

TEST_F(ApplicationTest, AMemoryWarningReachesEveryControllerShown) {
    // The warning should reach the navigation root, the pushed page and the presented controller,
    // in that order.
    auto stack = ViewController::make<NavigationController>(recorder("root"));
    stack->pushViewController(recorder("page"), Animated::No);
    auto window = showInWindow(stack);
    stack->presentViewController(recorder("login"), Animated::No);
    // Discards the appearance lines from showing and presenting.
    takeEvents();
    application.receiveMemoryWarning();
    EXPECT_THAT(takeEvents(), ElementsAre("root didReceiveMemoryWarning", "page didReceiveMemoryWarning",
                                          "login didReceiveMemoryWarning"));
}

// A bundle whose property list names the main storyboard.
class LaunchTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // Builds a bundle folder under the test folder with an XML property list that names "Main"
        // as the main storyboard file.
        auto bundle = parvela::test::testFolder() / "bundle";
        Value::Dictionary info{{"UIMainStoryboardFile", Value("Main")}};
        ASSERT_TRUE(files::writeAtomically(bundle / "Info.plist", *Value(info).toPropertyList(Value::PlistFormat::Xml)).ok());
        // The initial scene "tabs" lists "home" as its view controller; the launch test expects a
        // TabBarController as the root.
        std::string storyboard = R"({"initialScene": "tabs", "scenes": [
            {"identifier": "tabs", "viewControllers": ["home"]},
            {"identifier": "home", "class": "LaunchHome"}]})";
        ASSERT_TRUE(files::writeAtomically(bundle / "Main.storyboard.json", Bytes(storyboard.begin(), storyboard.end())).ok());
        Bundle::setMainResourcePath(bundle);
        // Registers the class name used in the storyboard, which builds a recording controller
        // named "home" that writes to the same event list.
        StoryboardRegistry::shared().registerFactory(
            "LaunchHome", [events = events]() { return ViewController::make<RecordingController>("home", events); });
    }
    void TearDown() override {
        // Clears the main resource path so later tests do not load this bundle.
        Bundle::setMainResourcePath({});
        ApplicationTest::TearDown();
    }
};

TEST_F(LaunchTest, TheMainStoryboardsInitialControllerIsShownAfterLaunching) {
    application.launch(delegate);
    auto tabs = std::dynamic_pointer_cast<TabBarController>(delegate->window()->rootViewController());
    ASSERT_TRUE(tabs);
    // The delegate is called while the window is hidden and the app is Inactive; the home
    // controller then loads and appears before the app becomes active.
    EXPECT_THAT(takeEvents(), ElementsAre("launching, window not shown, inactive", "home viewDidLoad",
                                          "home viewWillAppear", "home viewDidAppear", "did become active"));
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_EQ(application.applicationState(), ApplicationState::Active);
}

} // namespace
} // namespace platform::test
