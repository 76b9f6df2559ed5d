// One instance per user: a probe application around the real DesktopApplication runs as
// the first instance, and later starts (the probe again, or GIO opening a "wx" address
// through the desktop entry) hand their requests over to it. Every test runs on a private
// session bus (scripts/with-keyring.sh) and a display (scripts/with-display.sh).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Settings.h"
#include "platform/components/PushDelivery.h"
#include "tests/desktopapp/NotificationServicePeer.h"
#include "platform/foundation/Bundle.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Python.h"
#include "tests/support/TestEnvironment.h"

// Last: Xlib's macros (None, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using parvela::test::ChildProcess;
using parvela::test::fileText;
using parvela::test::Finished;
using parvela::test::runToEnd;
using parvela::test::waitUntil;

// The text as one word of the shell.
std::string shellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

class DesktopApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        m_firstOutput = parvela::test::testFolder() / "first.out";
        m_first = std::make_unique<ChildProcess>(std::vector<std::string>{PARVELA_PROBE}, m_firstOutput);
        ASSERT_TRUE(m_first->started());
        ASSERT_TRUE(firstPrinted("launched\n")) << fileText(m_firstOutput);
    }
    void TearDown() override {
        if (m_first && m_first->started()) {
            int status = m_first->terminate();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first instance ended badly: " << status;
        }
    }

    // Waits (bounded) until the first instance has written the text.
    bool firstPrinted(const std::string& text) {
        return waitUntil([&] { return fileText(m_firstOutput).find(text) != std::string::npos; }, 15);
    }
    std::string firstOutput() const { return fileText(m_firstOutput); }
    // A later start of the probe itself, or of the launcher (the `parvela` program), which
    // hands over to the probe as to the application: both go by the bundle's identifier.
    Finished secondStart(const std::vector<std::string>& arguments, const char* program = PARVELA_PROBE) {
        std::vector<std::string> command{program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return runToEnd(command, parvela::test::testFolder() / "second.out");
    }
    fs::path writeFile(const std::string& name, const std::string& content) {
        auto path = parvela::test::testFolder() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

private:
    fs::path m_firstOutput;
    std::unique_ptr<ChildProcess> m_first;
};

TEST_F(DesktopApplicationTest, ASecondStartHandsItsAddressToTheRunningInstance) {
    std::string address = PVWeChatAppID() + "://oauth?code=0a1b&state=parvela";
    auto second = secondStart({address});
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(firstPrinted("openURL " + address + "\n")) << firstOutput();
    // Launched once: the second start did not launch an application of its own.
    std::string out = firstOutput();
    EXPECT_EQ(out.find("launched"), out.rfind("launched"));
    EXPECT_EQ(second.output.find("launched"), std::string::npos);
}

TEST_F(DesktopApplicationTest, ASecondStartHandsItsPushPayloadToTheRunningInstance) {
    auto payload = writeFile("payload.json", R"({"aps": {"alert": "新消息"}, "tab": 2, "link": "https://x.example/a?b=1"})");
    auto second = secondStart({"--push", payload.string()});
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(firstPrinted(R"(remote {"aps":{"alert":"新消息"},"link":"https://x.example/a?b=1","tab":2})" "\n"))
        << firstOutput();
}

TEST(DesktopApplicationLaunchTest, AStartArrivingWhileTheFirstOneLaunchesIsTakenAfterTheLaunch) {
    // The first start's launch lets the main loop catch up for as long as something
    // arrives within 4 s (20 times what a second start takes on a loaded machine).
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("PROBE_CATCH_UP_SECONDS", "4", 1);
    auto firstOutput = parvela::test::testFolder() / "first.out";
    ChildProcess first({PARVELA_PROBE}, firstOutput);
    ::unsetenv("PROBE_CATCH_UP_SECONDS");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitUntil([&] { return fileText(firstOutput).find("catching up\n") != std::string::npos; }, 15))
        << fileText(firstOutput);
    auto payload = parvela::test::testFolder() / "payload.json";
    std::ofstream(payload) << R"({"tab": 1})";
    auto second = runToEnd({PARVELA_PROBE, "--push", payload.string()}, parvela::test::testFolder() / "second.out");
    EXPECT_EQ(second.status, 0) << second.output;
    ASSERT_TRUE(waitUntil([&] { return fileText(firstOutput).find("remote {\"tab\":1}\n") != std::string::npos; }, 30))
        << fileText(firstOutput);
    std::string out = fileText(firstOutput);
    EXPECT_LT(out.find("launched\n"), out.find("remote ")) << out;
    int status = first.terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DesktopApplicationTest, TheLauncherHandsAddressesAndPayloadsToTheRunningInstance) {
    std::string address = PVWeChatAppID() + "://oauth?code=launcher&state=parvela";
    auto payload = writeFile("payload.json", R"({"tab": 1})");
    auto second = secondStart({address, "--push", payload.string()}, PARVELA_APP);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(firstPrinted("openURL " + address + "\n")) << firstOutput();
    EXPECT_TRUE(firstPrinted("remote {\"tab\":1}\n")) << firstOutput();
    std::string out = firstOutput();
    EXPECT_EQ(out.find("launched"), out.rfind("launched")) << "no second application started";
}

TEST_F(DesktopApplicationTest, HelpAndVersionAnswerWithoutTouchingTheRunningInstance) {
    for (const char* program : {PARVELA_PROBE, PARVELA_APP}) {
        auto help = secondStart({"--help"}, program);
        EXPECT_EQ(help.status, 0) << program << help.output;
        for (const char* part : {"usage: parvela [URL...] [--push FILE]", "PARVELA_SITE"}) {
            EXPECT_NE(help.output.find(part), std::string::npos) << program << help.output;
        }
        auto version = secondStart({"--version"}, program);
        EXPECT_EQ(version.status, 0) << program << version.output;
        EXPECT_EQ(version.output, "parvela 1.0\n") << program;
    }
    auto good = secondStart({"wx0000000000000000://after"}, PARVELA_APP);
    EXPECT_EQ(good.status, 0);
    EXPECT_TRUE(firstPrinted("openURL wx0000000000000000://after\n"));
    std::string out = firstOutput();
    EXPECT_EQ(out.find("openURL"), out.rfind("openURL")) << "only the address reached it: " << out;
}

TEST_F(DesktopApplicationTest, GIOOpensAWeChatReturnAddressThroughTheDesktopEntry) {
    // The desktop entry as the run command installs it, pointing at the probe.
    auto data = parvela::test::testFolder() / "gio-data";
    auto config = parvela::test::testFolder() / "gio-config";
    std::string environment = "env XDG_DATA_HOME=" + data.string() + " XDG_CONFIG_HOME=" + config.string() +
                              " XDG_DATA_DIRS=/nonexistent";
    auto installed = runToEnd({"sh", "-c", environment + " " + PARVELA_SOURCE_DIR "/scripts/install-desktop-entry.sh " +
                                               PARVELA_PROBE + " " + PVWeChatAppID()},
                              parvela::test::testFolder() / "install.out");
    ASSERT_EQ(installed.status, 0) << installed.output;
    // The entry is one the desktop takes as it is: no errors or warnings, and its icon named.
    const auto entry = data / "applications" / "com.parvela.Parvela.desktop";
    auto validated = runToEnd({"desktop-file-validate", entry.string()}, parvela::test::testFolder() / "validate.out");
    EXPECT_EQ(validated.status, 0) << validated.output;
    EXPECT_EQ(validated.output, "");
    EXPECT_NE(parvela::test::fileText(entry).find("\nIcon=parvela\n"), std::string::npos);

    std::string address = PVWeChatAppID() + "://pay/?returnKey=&ret=0";
    auto opened = runToEnd({"sh", "-c", environment + " gio open " + shellWord(address)}, parvela::test::testFolder() / "gio.out");
    EXPECT_EQ(opened.status, 0) << opened.output;
    EXPECT_TRUE(firstPrinted("openURL " + address + "\n")) << firstOutput();
}

struct BadStart {
    const char* name;
    std::vector<std::string> arguments; // "@" stands for the test's folder
    const char* fileContent;            // written to "@/bad.json" when not null
    const char* message;
};

void PrintTo(const BadStart& start, std::ostream* out) { *out << start.name; }

class DesktopApplicationBadStartTest : public DesktopApplicationTest, public ::testing::WithParamInterface<BadStart> {};

TEST_P(DesktopApplicationBadStartTest, IsRefusedByTheSecondStartAndLeavesTheRunningOneWhole) {
    const BadStart& bad = GetParam();
    std::string folder = parvela::test::testFolder().string();
    if (bad.fileContent) writeFile("bad.json", bad.fileContent);
    std::vector<std::string> arguments;
    for (std::string argument : bad.arguments) {
        if (auto at = argument.find('@'); at != std::string::npos) argument.replace(at, 1, folder);
        arguments.push_back(argument);
    }
    // The probe is the application's own later start; the launcher must refuse alike.
    for (const char* program : {PARVELA_PROBE, PARVELA_APP}) {
        auto second = secondStart(arguments, program);
        EXPECT_EQ(second.status, 2) << program << second.output;
        EXPECT_NE(second.output.find(bad.message), std::string::npos) << program << second.output;
    }

    // The running instance got nothing, and still takes a good request.
    auto good = secondStart({"wx0000000000000000://after"});
    EXPECT_EQ(good.status, 0);
    EXPECT_TRUE(firstPrinted("openURL wx0000000000000000://after\n"));
    std::string out = firstOutput();
    EXPECT_EQ(out.find("remote"), std::string::npos) << out;
    EXPECT_EQ(out.find("openURL"), out.rfind("openURL")) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Starts, DesktopApplicationBadStartTest,
    ::testing::Values(
        BadStart{"MissingFile", {"--push", "@/none.json"}, nullptr, "not a readable file"},
        BadStart{"Folder", {"--push", "@"}, nullptr, "not a readable file"},
        BadStart{"Device", {"--push", "/dev/zero"}, nullptr, "not a readable file"},
        BadStart{"NotJson", {"--push", "@/bad.json"}, "aps: alert", "payload is not JSON"},
        BadStart{"JsonArray", {"--push=@/bad.json"}, "[{\"tab\": 1}]", "payload is not a JSON object"},
        BadStart{"NoFileNamed", {"--push"}, nullptr, "--push needs a payload file"},
        BadStart{"UnknownOption", {"--open-url=wx0000000000000000://x"}, nullptr, "unknown option"},
        BadStart{"NotAnAddress", {"just words"}, nullptr, "not an address"},
        BadStart{"EmptyArgument", {""}, nullptr, "not an address"},
        BadStart{"AddressNotUtf8", {"wx0000000000000000://oauth?code=\xff\xfe&state=parvela"}, nullptr, "not an address"},
        BadStart{"AddressWithALineBreak", {"wx0000000000000000://a\nb"}, nullptr, "not an address"},
        BadStart{"GoodAddressThenBadOption", {"wx0000000000000000://first", "--gapplication-service"}, nullptr,
                 "unknown option"}),
    [](const auto& start) { return std::string(start.param.name); });

TEST_F(DesktopApplicationTest, ManyAddressesAndAHugeOneArriveWholeAndInOrder) {
    std::vector<std::string> addresses;
    for (int i = 0; i < 300; ++i) addresses.push_back("wx0000000000000000://n" + std::to_string(i));
    // Near the longest single argument Linux passes (128 KiB).
    addresses.push_back("wx0000000000000000://pay/?returnKey=" + std::string(120000, 'k'));
    auto second = secondStart(addresses);
    EXPECT_EQ(second.status, 0) << second.output.substr(0, 500);
    std::string expected;
    for (const auto& address : addresses) expected += "openURL " + address + "\n";
    ASSERT_TRUE(firstPrinted(addresses.back() + "\n"));
    std::string out = firstOutput();
    EXPECT_NE(out.find(expected), std::string::npos);
}

TEST_F(DesktopApplicationTest, APayloadFileItsUserMayNotReadIsRefused) {
    auto payload = writeFile("secret.json", R"({"tab": 1})");
    fs::permissions(payload, fs::perms::none);
    std::vector<std::string> command{PARVELA_PROBE, "--push", payload.string()};
    // Root reads any file: the start runs as nobody then (refused before it needs the bus).
    if (::geteuid() == 0) command.insert(command.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    auto second = runToEnd(command, parvela::test::testFolder() / "second.out");
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("not a readable file"), std::string::npos) << second.output;
    EXPECT_EQ(firstOutput().find("remote"), std::string::npos);
}

TEST_F(DesktopApplicationTest, AHugePayloadFileIsRefused) {
    std::string huge = R"({"aps": {"alert": ")" + std::string(platform::PushDelivery::maximumPayloadSize, 'x') + "\"}}";
    auto payload = writeFile("huge.json", huge);
    auto second = secondStart({"--push", payload.string()});
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.output.find("payload larger than"), std::string::npos) << second.output;
    EXPECT_EQ(firstOutput().find("remote"), std::string::npos);
}

// Another process of this user speaking to the running instance over the session bus
// itself (GIO's GApplication, from Python), past the checks a start of the program makes:
// it hands over the one argument it reads from its input and prints the exit status.
std::string handOverOnTheBus(const std::string& argument) {
    const std::string id = platform::Bundle::main().bundleIdentifier().value_or("com.parvela.Parvela");
    return parvela::test::runPython(
        "import sys\n"
        "from gi.repository import Gio\n"
        "app = Gio.Application(application_id='" + id + "', flags=Gio.ApplicationFlags.HANDLES_COMMAND_LINE)\n"
        "app.register(None)\n"
        "assert app.get_is_remote(), 'no running instance'\n"
        "print(app.run(['peer', sys.stdin.read()]), end='')\n",
        platform::Bytes(argument.begin(), argument.end()));
}

// A payload handed over the bus meets the bound of payload files: what is larger is
// refused by the running instance and logged, what fits arrives.
TEST_F(DesktopApplicationTest, APayloadHandedOverTheBusKeepsTheBoundOfPayloadFiles) {
    const auto payloadOfSize = [](std::size_t size) {
        const std::string frame = R"({"aps":{"alert":""}})";
        return R"({"aps":{"alert":")" + std::string(size - frame.size(), 'x') + R"("}})";
    };
    const std::size_t bound = platform::PushDelivery::maximumPayloadSize;
    for (std::size_t size : {std::size_t(1024 * 1024), bound + 1}) {
        EXPECT_EQ(handOverOnTheBus("--push-payload=" + payloadOfSize(size)), "0");
    }
    EXPECT_EQ(handOverOnTheBus("--push-payload=" + payloadOfSize(bound)), "0");
    ASSERT_TRUE(firstPrinted("remote ")) << firstOutput().substr(0, 2000);
    std::string out = firstOutput();
    EXPECT_EQ(out.find("remote "), out.rfind("remote ")) << "only the payload within the bound arrived";
    EXPECT_NE(out.find("remote " + payloadOfSize(bound) + "\n"), std::string::npos);
    std::size_t refusals = 0;
    for (std::size_t at = out.find("payload larger than"); at != std::string::npos; at = out.find("payload larger than", at + 1)) {
        ++refusals;
    }
    EXPECT_EQ(refusals, 2u) << out.substr(0, 2000);
}

} // namespace

// The application's state against the window. Xvfb runs no window manager, so the test's
// own connection to the display does what one would: it moves the focus (to the probe's
// window or to a window of the test's own), minimises the window the way managers do
// (unmapping it) and restores it, and asks the window to close.
class WindowManagerStandIn {
public:
    WindowManagerStandIn() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display) return;
        // A request on a window that is not (or no longer) viewable fails; the test sees
        // that as a state that does not come, not as the end of the process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_other = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 600, 0, 100, 100, 0, 0, 0);
        XMapWindow(m_display, m_other);
        XSync(m_display, False);
    }
    ~WindowManagerStandIn() {
        if (!m_display) return;
        XDestroyWindow(m_display, m_other);
        XCloseDisplay(m_display);
    }
    WindowManagerStandIn(const WindowManagerStandIn&) = delete;
    WindowManagerStandIn& operator=(const WindowManagerStandIn&) = delete;

    bool ready() const { return m_display && waitUntilViewable(m_other); }
    void focus(::Window window) {
        waitUntilViewable(window);
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    void focusAnotherWindow() { focus(m_other); }
    void minimise(::Window window) {
        XUnmapWindow(m_display, window);
        XSync(m_display, False);
    }
    void restore(::Window window) {
        XMapWindow(m_display, window);
        XSync(m_display, False);
    }
    // The close button: the manager asks the window to delete itself.
    void close(::Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

private:
    bool waitUntilViewable(::Window window) const {
        return waitUntil(
            [&] {
                XWindowAttributes attributes{};
                return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
            },
            10);
    }

    Display* m_display;
    ::Window m_other = 0;
};

class DesktopApplicationStateTest : public DesktopApplicationTest {
protected:
    // The number on the first instance's line "<label> <number>", once it is written.
    unsigned long probeNumber(const std::string& label) {
        if (!firstPrinted("\n" + label + " ")) return 0;
        std::string out = firstOutput();
        return std::stoul(out.substr(out.find("\n" + label + " ") + label.size() + 2));
    }
    // The first instance's lines that `keep` takes, in order.
    std::vector<std::string> firstLines(const std::function<bool(const std::string&)>& keep) const {
        std::vector<std::string> lines;
        std::istringstream out(firstOutput());
        for (std::string line; std::getline(out, line);) {
            if (keep(line)) lines.push_back(line);
        }
        return lines;
    }
    // The delegate's changes of state (and its end), in order.
    std::vector<std::string> hooks() const {
        static const std::set<std::string> names = {"will resign active", "did enter background",
                                                    "will enter foreground", "did become active", "terminate"};
        return firstLines([](const std::string& line) { return names.contains(line); });
    }
    std::vector<std::string> payloadStates() const {
        return firstLines([](const std::string& line) { return line.starts_with("payload while "); });
    }
    // Whether the condition comes to hold within 10 s.
    static bool eventually(const std::function<bool()>& condition) { return waitUntil(condition, 10); }
    bool lastHookIs(const std::string& hook) {
        return eventually([&] {
            auto heard = hooks();
            return !heard.empty() && heard.back() == hook;
        });
    }
};

TEST_F(DesktopApplicationStateTest, FollowsTheWindowStepByStep) {
    WindowManagerStandIn manager;
    ASSERT_TRUE(manager.ready());
    ::Window window = probeNumber("window");
    ASSERT_NE(window, 0u) << firstOutput();
    manager.focus(window);
    ASSERT_TRUE(lastHookIs("did become active")) << firstOutput();

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    const std::vector<Step> steps = {
        {"another window focused", [&] { manager.focusAnotherWindow(); }, {"will resign active"}},
        {"minimised", [&] { manager.minimise(window); }, {"did enter background"}},
        {"restored behind the focused window", [&] { manager.restore(window); }, {"will enter foreground"}},
        {"focused", [&] { manager.focus(window); }, {"did become active"}},
        {"minimised while focused", [&] { manager.minimise(window); }, {"will resign active", "did enter background"}},
        {"the focus elsewhere while minimised", [&] { manager.focusAnotherWindow(); }, {}},
        {"restored and focused", [&] { manager.restore(window), manager.focus(window); },
         {"will enter foreground", "did become active"}},
        {"closed", [&] { manager.close(window); }, {"will resign active", "did enter background", "terminate"}},
    };
    std::vector<std::string> expected;
    std::size_t from = hooks().size();
    for (const auto& step : steps) {
        step.act();
        expected.insert(expected.end(), step.heard.begin(), step.heard.end());
        ASSERT_TRUE(eventually([&] {
            auto heard = hooks();
            return std::vector<std::string>(heard.begin() + std::min(from, heard.size()), heard.end()) == expected;
        })) << step.what << "\n" << firstOutput();
    }
}

// A quit signal arriving while the application ends (the terminate hook done) leaves it
// to end as it was ending, with its exit status (the fixture checks it).
TEST_F(DesktopApplicationStateTest, AQuitSignalWhileItEndsLeavesItsExitStatus) {
    pid_t probe = static_cast<pid_t>(probeNumber("process"));
    ASSERT_GT(probe, 0) << firstOutput();
    ::kill(probe, SIGUSR2);
    ASSERT_TRUE(firstPrinted("slow end\n")) << firstOutput();
    ::kill(probe, SIGTERM);
    ASSERT_TRUE(lastHookIs("terminate")) << firstOutput();
    ::kill(probe, SIGTERM);
}

TEST_F(DesktopApplicationStateTest, APushPayloadMeetsTheStateTheWindowIsIn) {
    WindowManagerStandIn manager;
    ASSERT_TRUE(manager.ready());
    ::Window window = probeNumber("window");
    ASSERT_NE(window, 0u) << firstOutput();
    auto payload = writeFile("payload.json", R"({"aps": {"alert": "新消息"}, "tab": 1})");
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* lastHook;
        const char* state;
    };
    // A start raises the window after handing over, so each case puts the window in place.
    const std::vector<Case> cases = {
        {"focused", [&] { manager.focus(window); }, "did become active", "active"},
        {"another window focused", [&] { manager.focusAnotherWindow(); }, "will resign active", "inactive"},
        {"minimised", [&] { manager.minimise(window); }, "did enter background", "background"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& state = cases[i];
        state.act();
        ASSERT_TRUE(lastHookIs(state.lastHook)) << state.what << "\n" << firstOutput();
        auto second = secondStart({"--push", payload.string()});
        EXPECT_EQ(second.status, 0) << second.output;
        ASSERT_TRUE(eventually([&] { return payloadStates().size() == i + 1; })) << state.what << "\n" << firstOutput();
        EXPECT_EQ(payloadStates().back(), std::string("payload while ") + state.state) << state.what;
    }
}

TEST_F(DesktopApplicationStateTest, LocalNotificationsOutsideTheActiveStateGoToTheDesktopsNotificationService) {
    WindowManagerStandIn manager;
    ASSERT_TRUE(manager.ready());
    ::Window window = probeNumber("window");
    pid_t probe = static_cast<pid_t>(probeNumber("process"));
    ASSERT_TRUE(window != 0 && probe > 0) << firstOutput();
    auto notified = [](int n) {
        return R"({"notify": {"app": "Parvela", "summary": "Parvela", "body": "probe notification )" + std::to_string(n) +
               R"(", "desktop-entry": "com.parvela.Parvela"}})";
    };
    {
        parvela::test::NotificationServicePeer service(parvela::test::testFolder() / "heard.jsonl");
        ASSERT_TRUE(service.started());
        // Presented (SIGUSR1) while another window has the focus: the service shows it.
        manager.focusAnotherWindow();
        ASSERT_TRUE(lastHookIs("will resign active")) << firstOutput();
        ::kill(probe, SIGUSR1);
        EXPECT_TRUE(service.heard(notified(1))) << service.record();
        // While focused, the delegate takes it and the desktop shows nothing.
        manager.focus(window);
        ASSERT_TRUE(lastHookIs("did become active")) << firstOutput();
        ::kill(probe, SIGUSR1);
        EXPECT_TRUE(firstPrinted("\nlocal probe notification 2\n")) << firstOutput();
        // Minimised: the service again. What it heard comes in order, so the second was never sent.
        manager.minimise(window);
        ASSERT_TRUE(lastHookIs("did enter background")) << firstOutput();
        ::kill(probe, SIGUSR1);
        EXPECT_TRUE(service.heard(notified(3))) << service.record();
        EXPECT_EQ(service.record().find("probe notification 2"), std::string::npos) << service.record();
    }
    // With no service on the bus, nothing shows and nothing breaks: the instance still takes
    // what a later start hands it, and has said nothing about the missing service.
    ::kill(probe, SIGUSR1);
    auto second = secondStart({"wx0000000000000000://after"});
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(firstPrinted("openURL wx0000000000000000://after\n")) << firstOutput();
    std::string out = firstOutput();
    EXPECT_EQ(out.find("probe notification 4"), std::string::npos) << out;
    EXPECT_EQ(out.find("CRITICAL"), std::string::npos) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}
