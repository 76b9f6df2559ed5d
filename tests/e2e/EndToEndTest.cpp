// The real application, end to end: the built `parvela` program on a fresh profile, on the
// demo site (the `parvela-demo` program), driven through the X server with XTest as a user
// would, on a private session bus with a keyring of its own (scripts/with-keyring.sh) and a
// display (scripts/with-display.sh). Each step waits for what shows that it is done: the
// window's picture at a few pixels, the demo site's request log, the defaults file on
// disk, the application's log lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "demo/tour/TourSteps.h"
#include "demo/tour/XDriver.h"
#include "platform/foundation/Bundle.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Python.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
namespace step = parvela::demo::TourSteps;
using parvela::demo::XDriver;
using parvela::test::ChildProcess;
using parvela::test::fileText;
using parvela::test::waitUntil;
using Picture = XDriver::Picture;

// Bounds for what the machine does, loaded or not; a step normally takes a second or less.
constexpr double startSeconds = 60;
constexpr double stepSeconds = 30;

// Colours of the demo pages and of the application.
constexpr std::uint32_t pageHeaderBlue = 0x2a6fdb;
constexpr std::uint32_t signInGreen = 0x15cf64;
constexpr std::uint32_t signOutRed = 0xd9453b;
constexpr std::uint32_t confirmGreen = 0x21cf87; // the sign-out confirmation's "确定"
constexpr std::uint32_t white = 0xffffff;
constexpr std::uint32_t introGreen = 0x3bbd79;

bool near(std::uint32_t pixel, std::uint32_t colour, int tolerance = 16) {
    for (int shift : {0, 8, 16}) {
        int difference = static_cast<int>((pixel >> shift) & 0xff) - static_cast<int>((colour >> shift) & 0xff);
        if (difference > tolerance || difference < -tolerance) return false;
    }
    return true;
}

// The colour as it shows under the alert's dimming (black at 0.4 over it), or another
// (black at 1 - keptTenths / 10).
std::uint32_t dimmed(std::uint32_t colour, std::uint32_t keptTenths = 6) {
    std::uint32_t result = 0;
    for (int shift : {0, 8, 16}) result |= (((colour >> shift) & 0xff) * keptTenths / 10) << shift;
    return result;
}

bool sized(const Picture& picture) {
    return picture.width >= step::windowWidth && picture.height >= step::windowHeight;
}

// A demo page's header at the top of the web view, in this colour (dimmed or not): both
// ends of the header, beside its text.
bool pageHeaderIn(const Picture& picture, std::uint32_t colour) {
    return sized(picture) && near(picture.at(4, step::webTop + 4), colour) &&
           near(picture.at(step::windowWidth - 4, step::webTop + step::pageHeaderHeight - 4), colour);
}
bool pageShown(const Picture& picture) { return pageHeaderIn(picture, pageHeaderBlue); }

// The tab bar along the bottom, with this item selected: the selected item's image and
// title are drawn in the selected colour, the others' are not.
int greenPixelsInTabItem(const Picture& picture, int index) {
    int count = 0;
    for (int y = step::tabBarTop + 2; y < step::windowHeight - 2; ++y) {
        for (int x = step::windowWidth * index / 4 + 2; x < step::windowWidth * (index + 1) / 4 - 2; ++x) {
            if (near(picture.at(x, y), signInGreen, 40)) ++count;
        }
    }
    return count;
}
bool tabBarShows(const Picture& picture, int selected) {
    if (!sized(picture)) return false;
    for (int index = 0; index < 4; ++index) {
        bool green = greenPixelsInTabItem(picture, index) >= 20;
        if (green != (index == selected)) return false;
    }
    return true;
}
bool noTabBar(const Picture& picture) {
    if (!sized(picture)) return false;
    for (int index = 0; index < 4; ++index) {
        if (greenPixelsInTabItem(picture, index) > 0) return false;
    }
    return true;
}

// The demo's login page (its green "Sign in" button) on the login screen, which has no tab bar.
bool loginPageShown(const Picture& picture) {
    return pageShown(picture) && noTabBar(picture) &&
           near(picture.at(step::windowWidth / 2, step::webTop + 230), signInGreen);
}

// The demo's mine page, signed in (its red "Sign out" button), on the mine tab.
bool minePageSignedIn(const Picture& picture) {
    return pageShown(picture) && tabBarShows(picture, 3) &&
           near(picture.at(step::windowWidth / 2, step::webTop + 202), signOutRed);
}

bool homeTabShown(const Picture& picture) { return pageShown(picture) && tabBarShows(picture, 0); }

// The intro's pages, over the whole window in their green.
bool introShown(const Picture& picture) {
    return sized(picture) && near(picture.at(4, 100), introGreen) &&
           near(picture.at(step::windowWidth - 4, step::windowHeight - 60), introGreen);
}

// The share sheet over the page: the page under its mask (black at 0.3), the sheet's light
// grey along the bottom.
bool shareSheetShown(const Picture& picture) {
    return pageHeaderIn(picture, dimmed(pageHeaderBlue, 7)) && near(picture.at(4, step::windowHeight - 4), 0xe6e6e6);
}

// The sign-out confirmation over the page: the page dimmed around a white card whose left
// button is the green "确定", standing in the lower half of the window.
bool confirmationShown(const Picture& picture) {
    const int middle = step::windowHeight / 2;
    return pageHeaderIn(picture, dimmed(pageHeaderBlue)) && near(picture.at(step::windowWidth / 2, middle + 8), white) &&
           near(picture.at(step::windowWidth / 2 - 90, middle + 93), confirmGreen) &&
           near(picture.at(step::windowWidth / 2 + 90, middle + 93), white, 40);
}

// A stand-in for the WeChat app, registered as the "weixin" handler: it answers a share
// and a sign-in as the WeChat app does, through the X clipboard. A share's record is read
// from the clipboard (where the running application put it) and reported; a sign-in is
// refused. Either answer is a record it offers on the clipboard under "content", then the
// return address it opens, which the desktop hands to the application (a second start).
// It notes when the application has read its record.
constexpr const char* standInWeChat = R"PY(
import json, os, plistlib, sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gio, GLib, Gtk

folder, request = sys.argv[1], sys.argv[2]
app_id = request.split("/")[3]
content = Gdk.Atom.intern("content", False)
def write(name, value):
    with open(os.path.join(folder, name + ".part"), "w") as out:
        json.dump(value, out)
    os.rename(os.path.join(folder, name + ".part"), os.path.join(folder, name))

if "/auth/" in request:
    kind = "sign-in"
    report = {"request": request}
    # The state of the request goes back with the answer, as the WeChat app does.
    answer = {"state": request.split("state=")[-1], "result": "-4", "errStr": "standin-refused", "returnFromApp": "1", "sdkver": "1.5"}
else:
    kind = "share"
    selection = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_contents(content)
    record = plistlib.loads(selection.get_data())[app_id] if selection is not None else {}
    report = {"request": request, "title": record.get("title"), "link": record.get("mediaUrl"),
              "image": isinstance(record.get("thumbData"), bytes)}
    answer = {"result": "0", "returnFromApp": "1", "command": "2020", "sdkver": "1.5"}
answer_bytes = plistlib.dumps({app_id: answer}, fmt=plistlib.FMT_BINARY)

owner = Gtk.Invisible()
def give(widget, selection, info, time):
    selection.set(content, 8, answer_bytes)
    write(kind + "-answer-read", True)
    GLib.timeout_add(300, Gtk.main_quit)
owner.connect("selection-get", give)
Gtk.selection_owner_set(owner, Gdk.SELECTION_CLIPBOARD, Gdk.CURRENT_TIME)
Gtk.selection_add_target(owner, Gdk.SELECTION_CLIPBOARD, content, 0)
write(kind + "-request", report)
Gio.AppInfo.launch_default_for_uri(app_id + "://platformId=wechat", None)
GLib.timeout_add_seconds(60, Gtk.main_quit)
Gtk.main()
)PY";

// Registers the stand-in as the "weixin" handler and the application as the handler of its
// return scheme, in the fresh profile's folders, as scripts/install-desktop-entry.sh does.
void installStandInWeChat(const fs::path& profile) {
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::ofstream(profile / "standin-wechat.py") << standInWeChat;
    fs::create_directories(profile / "data/applications");
    std::ofstream(profile / "data/applications/standin-wechat.desktop")
        << "[Desktop Entry]\nType=Application\nName=WeChat stand-in\nNoDisplay=true\nExec=" << python << " "
        << (profile / "standin-wechat.py").string() << " " << profile.string() << " %u\nMimeType=x-scheme-handler/weixin;\n";
    std::ofstream(profile / "data/applications/parvela-e2e.desktop")
        << "[Desktop Entry]\nType=Application\nName=Parvela\nNoDisplay=true\nExec=" << PARVELA_APP
        << " %u\nMimeType=x-scheme-handler/" << PVWeChatAppID() << ";\n";
    std::ofstream(profile / "config/mimeapps.list") << "[Default Applications]\nx-scheme-handler/weixin=standin-wechat.desktop\n"
                                                    << "x-scheme-handler/" << PVWeChatAppID() << "=parvela-e2e.desktop\n";
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = parvela::test::testFolder();
        // A fresh profile: a first start, with the intro; nothing of the user's is touched.
        parvela::test::useFreshProfile(m_folder);
        installStandInWeChat(m_folder);

        m_site = std::make_unique<ChildProcess>(std::vector<std::string>{PARVELA_DEMO}, m_folder / "site.log");
        const std::string announced = "Parvela demo site: ";
        ASSERT_TRUE(waitUntil([&] { return siteLog().find('\n', siteLog().find(announced)) != std::string::npos; },
                              startSeconds))
            << siteLog();
        std::string log = siteLog();
        size_t start = log.find(announced) + announced.size();
        m_root = log.substr(start, log.find('\n', start) - start);
        ::setenv("PARVELA_SITE", m_root.c_str(), 1);

        m_app = std::make_unique<ChildProcess>(std::vector<std::string>{PARVELA_APP}, m_folder / "app.log");
        ASSERT_TRUE(m_driver.connected()) << "no X display";
        ASSERT_TRUE(m_driver.findWindow("Parvela", startSeconds)) << appLog();
    }

    void TearDown() override {
        if (HasFailure()) {
            // What the window showed last, beside the test's output, for whoever reads the failure.
            std::string name = "e2e-failure-" + std::to_string(::getpid()) + ".png";
            if (XDriver::writePng(m_driver.picture(), (fs::current_path() / name).string())) {
                std::cerr << "the window's last picture: " << (fs::current_path() / name).string() << "\n";
            }
            std::cerr << "application log:\n" << appLog() << "\nsite log:\n" << siteLog() << "\n";
        }
        if (m_app) {
            int status = m_app->terminate();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the application ended badly: " << status;
        }
    }

    std::string siteLog() const { return fileText(m_folder / "site.log"); }
    std::string appLog() const { return m_app ? m_app->output() : std::string(); }

    // How many requests of this method and path the site answered with this status.
    int served(const std::string& request, int status = 200) const {
        std::string line = request + " " + std::to_string(status) + "\n";
        std::string log = siteLog();
        int count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size())) {
            if (at == 0 || log[at - 1] == '\n') ++count;
        }
        return count;
    }

    fs::path defaultsFile() const {
        return m_folder / "config" / platform::Bundle::main().bundleIdentifier().value_or("") / "defaults.plist";
    }
    // The stored defaults, read by Python's property-list reader.
    nlohmann::json defaults() const {
        std::string bytes = fileText(defaultsFile());
        if (bytes.empty()) return nlohmann::json::object();
        std::string json = parvela::test::runPython(
            "import json, plistlib, sys\nprint(json.dumps(plistlib.load(sys.stdin.buffer), default=str))\n",
            platform::Bytes(bytes.begin(), bytes.end()));
        return nlohmann::json::parse(json);
    }
    std::string storedText(const std::string& key) const {
        auto all = defaults();
        return all.contains(key) && all[key].is_string() ? all[key].get<std::string>() : "(none)";
    }

    // Waits until the window's picture shows what is asked for.
    void expectPicture(const std::string& what, const std::function<bool(const Picture&)>& shows) {
        bool shown = waitUntil([&] { return shows(m_driver.picture()); }, stepSeconds);
        EXPECT_TRUE(shown) << "the window did not show " << what;
    }
    void expectServed(const std::string& request, int count, int status = 200) {
        bool done = waitUntil([&] { return served(request, status) >= count; }, stepSeconds);
        EXPECT_TRUE(done) << "the site did not answer \"" << request << " " << status << "\" " << count << " time(s)";
    }
    void expectStored(const std::string& key, const std::string& value) {
        bool stored = waitUntil([&] { return storedText(key) == value; }, stepSeconds);
        EXPECT_TRUE(stored) << "\"" << key << "\" is " << storedText(key) << ", not " << value;
    }
    // The stand-in WeChat's note of this name, once it is there.
    nlohmann::json expectJson(const std::string& name) {
        const fs::path file = m_folder / name;
        bool written = waitUntil([&] { return fs::exists(file); }, stepSeconds);
        EXPECT_TRUE(written) << "the stand-in WeChat did not write \"" << name << "\"";
        return written ? nlohmann::json::parse(fileText(file), nullptr, false) : nlohmann::json::object();
    }
    void expectLogged(const std::string& line) {
        bool logged = waitUntil([&] { return appLog().find(line) != std::string::npos; }, stepSeconds);
        EXPECT_TRUE(logged) << "the application did not log \"" << line << "\"";
    }

    // Until the window's picture has changed from `before` and then holds still for a while
    // (an animation under load may skip a frame or two, never a few).
    void waitForChangeAndRest(const Picture& before) {
        EXPECT_TRUE(waitUntil([&] { return m_driver.picture().pixels != before.pixels; }, stepSeconds))
            << "the window did not change";
        waitForRest();
    }
    void waitForRest() {
        Picture last = m_driver.picture();
        int stillSamples = 0;
        EXPECT_TRUE(waitUntil(
            [&] {
                Picture now = m_driver.picture();
                stillSamples = now.pixels == last.pixels ? stillSamples + 1 : 0;
                last = std::move(now);
                return stillSamples >= 6;
            },
            stepSeconds))
            << "the window did not come to rest";
    }

    // A second start of the program with these arguments, which hands them to this one.
    parvela::test::Finished secondStart(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{PARVELA_APP};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return parvela::test::runToEnd(command, m_folder / "second.log");
    }

    fs::path m_folder;
    std::string m_root;
    std::unique_ptr<ChildProcess> m_site;
    std::unique_ptr<ChildProcess> m_app;
    // The logs of the program's earlier starts.
    std::string m_earlierLogs;
    XDriver m_driver;
};

TEST_F(EndToEndTest, AUserWalksThroughTheApplicationOnTheDemoSite) {
    std::string token;
    // A first start: the intro over the home tab, which loads the site's home page.
    expectServed("GET /", 1);
    expectStored("isLogin", "false");
    expectPicture("the intro", introShown);
    {
        SCOPED_TRACE("leaving the intro");
        // A swipe a page; one made while the last still moves may be taken for the same
        // page, so the swipes go on (a few more at most) until the intro has gone.
        for (int swipes = 0; swipes < step::introPages + 2 && !homeTabShown(m_driver.picture()); ++swipes) {
            Picture before = m_driver.picture();
            step::swipeIntroPage(m_driver);
            waitForChangeAndRest(before);
        }
        expectPicture("the home page over the tab bar", homeTabShown);
    }
    ASSERT_FALSE(HasFailure());

    {
        SCOPED_TRACE("a pushed page from the home tab, and back");
        step::openFirstPitch(m_driver);
        expectServed("GET /pitches/1", 1);
        expectPicture("the pushed page without the tab bar",
                      [](const Picture& picture) { return pageShown(picture) && noTabBar(picture); });
    }
    ASSERT_FALSE(HasFailure());

    {
        SCOPED_TRACE("sharing the pushed page to WeChat, through the clipboard");
        // The share button shows once the page has given its share information, a moment
        // after the page: a tap before then finds no button, and the next one tries again.
        bool sheet = false;
        for (int taps = 0; taps < 5 && !sheet; ++taps) {
            step::tapShare(m_driver);
            sheet = waitUntil([&] { return shareSheetShown(m_driver.picture()); }, stepSeconds / 5);
        }
        ASSERT_TRUE(sheet) << "the window did not show the share sheet";
        waitForRest();
        step::tapShareToWeChat(m_driver);
        const auto request = expectJson("share-request");
        EXPECT_EQ(request["request"], nlohmann::json("weixin://app/" + PVWeChatAppID() + "/sendreq/?"));
        EXPECT_EQ(request["title"], nlohmann::json("Solar kiosks for night markets")) << request.dump();
        EXPECT_EQ(request["link"], nlohmann::json(m_root + "/pitches/1")) << request.dump();
        EXPECT_EQ(request["image"], nlohmann::json(true)) << request.dump();
        expectJson("share-answer-read");
        EXPECT_TRUE(m_app->running());
        step::goBack(m_driver);
        expectPicture("the home tab again", homeTabShown);
    }
    ASSERT_FALSE(HasFailure());

    {
        SCOPED_TRACE("the mine tab, signed out: the login screen; signing in on it");
        int loginPages = served("GET /login");
        step::selectTab(m_driver, 3);
        expectServed("GET /login", loginPages + 1);
        expectPicture("the login page", loginPageShown);
        // WeChat's sign-in first, which the stand-in refuses: its record, read from the
        // clipboard, is what the application reports.
        step::tapWeChatSignIn(m_driver);
        const auto request = expectJson("sign-in-request");
        const std::string asked = request["request"].get<std::string>();
        const std::string askedPrefix = "weixin://app/" + PVWeChatAppID() + "/auth/?scope=snsapi_userinfo&state=";
        EXPECT_TRUE(asked.starts_with(askedPrefix) && asked.size() > askedPrefix.size()) << asked;
        expectJson("sign-in-answer-read");
        expectLogged("standin-refused");
        expectLogged("微信登录失败");
        EXPECT_TRUE(loginPageShown(m_driver.picture()));
        step::tapLoginName(m_driver);
        m_driver.type("e2e-user");
        m_driver.key("Tab");
        m_driver.type("secret-42");
        step::tapSignIn(m_driver);
        expectServed("POST /login", 1, 303);
        expectStored("isLogin", "true");
        // The token the site gave reached the keychain, and the site takes it.
        expectServed("GET /api/users/info.json", 1);
        expectPicture("the mine page, signed in", minePageSignedIn);
        // Read by libsecret's own tool from the Secret Service.
        auto stored = parvela::test::runToEnd(
            {"secret-tool", "lookup", "service", PVKeychainService(), "account", "token"}, m_folder / "secret.log");
        EXPECT_EQ(stored.status, 0) << stored.output;
        token = stored.output;
        EXPECT_EQ(token.size(), 40u) << token;
    }
    ASSERT_FALSE(HasFailure());

    {
        SCOPED_TRACE("pull to refresh on the mine page");
        int minePages = served("GET /home");
        step::pullToRefresh(m_driver);
        expectServed("GET /home", minePages + 1);
        expectPicture("the mine page again", minePageSignedIn);
    }
    ASSERT_FALSE(HasFailure());

    {
        SCOPED_TRACE("closing the window over the sign-out confirmation, starting again: still signed in, on the site too");
        step::tapSignOut(m_driver);
        expectPicture("the confirmation over the page", confirmationShown);
        m_driver.closeWindow();
        ASSERT_TRUE(waitUntil([&] { return !m_app->running(); }, stepSeconds)) << "the window closed, the program runs on";
        int status = m_app->terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the application ended badly: " << status;
        // The defaults file reads whole (Python's reader) and still holds the sign-in.
        EXPECT_EQ(storedText("isLogin"), "true");
        EXPECT_EQ(served("POST /logout", 303), 0) << "signed out without the confirmation";
        m_earlierLogs += appLog();
        m_app = std::make_unique<ChildProcess>(std::vector<std::string>{PARVELA_APP}, m_folder / "app-again.log");
        ASSERT_TRUE(m_driver.findWindow("Parvela", startSeconds)) << appLog();
        expectPicture("the home page over the tab bar", homeTabShown);
        int mineLoads = served("GET /home");
        step::selectTab(m_driver, 3);
        expectServed("GET /home", mineLoads + 1);
        // The site's own sign-in (its cookie) lasted too: the page is the signed-in one.
        expectPicture("the mine page, signed in", minePageSignedIn);
        EXPECT_EQ(served("POST /login", 303), 1) << "signed in again";
    }
    ASSERT_FALSE(HasFailure());

    {
        SCOPED_TRACE("second starts hand a WeChat return address and push payloads to this one");
        auto returned = secondStart({PVWeChatAppID() + "://oauth?code=e2e&state=parvela"});
        EXPECT_EQ(returned.status, 0) << returned.output;
        // In the foreground a payload becomes a local notification, and every second one
        // jumps: two of them select the messages tab, which shows the signed-in user's page.
        fs::path payload = m_folder / "payload.json";
        std::ofstream(payload) << R"({"aps": {"alert": "新消息"}, "tab": 2})";
        for (int i = 0; i < 2; ++i) {
            auto pushed = secondStart({"--push", payload.string()});
            EXPECT_EQ(pushed.status, 0) << pushed.output;
        }
        expectServed("GET /users/messages", 1);
        expectPicture("the messages tab",
                      [](const Picture& picture) { return pageShown(picture) && tabBarShows(picture, 2); });
        EXPECT_EQ(appLog().find("not a request"), std::string::npos) << appLog();
        EXPECT_TRUE(m_app->running());
    }
    ASSERT_FALSE(HasFailure());

    {
        SCOPED_TRACE("signing out through the confirmation, from the mine tab");
        step::selectTab(m_driver, 3);
        expectPicture("the mine page, signed in", minePageSignedIn);
        step::tapSignOut(m_driver);
        expectLogged("logoutView.titleLable.text : 确定要退出吗 ？");
        expectPicture("the confirmation over the page", confirmationShown);
        // The keys go to the card, not to the page under it; Escape is its "取消".
        int minePages = served("GET /home");
        for (const char* key : {"Tab", "Tab", "Down", "Tab"}) m_driver.key(key);
        Picture confirmation = m_driver.picture();
        m_driver.key("Escape");
        // Until the card has faded out: it takes the pointer as long as it stands.
        waitForChangeAndRest(confirmation);
        expectPicture("the mine page again", minePageSignedIn);
        EXPECT_EQ(served("GET /home"), minePages);
        step::tapSignOut(m_driver);
        expectPicture("the confirmation again", confirmationShown);
        EXPECT_EQ(served("POST /logout", 303), 0) << "signed out before the confirmation";
        int loginPages = served("GET /login");
        step::confirmSignOut(m_driver);
        expectServed("POST /logout", 1, 303);
        expectStored("isLogin", "false");
        expectStored("logoutFlag", "false");
        // Signed out, the login screen comes again; going back (Alt+Left, as its back
        // button) leads to the home tab.
        expectServed("GET /login", loginPages + 1);
        expectPicture("the login page again", loginPageShown);
        m_driver.key("Left", {"Alt_L"});
        expectPicture("the home tab after signing out", homeTabShown);
    }

    // The token went to the keychain only: not to the log, not to the defaults file.
    ASSERT_FALSE(token.empty());
    EXPECT_EQ((m_earlierLogs + appLog()).find(token), std::string::npos);
    EXPECT_EQ(fileText(defaultsFile()).find(token), std::string::npos);
}

} // namespace
