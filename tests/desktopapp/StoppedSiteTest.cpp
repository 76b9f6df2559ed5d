// The built application on the demo site, with the site stopped while the window runs:
// what later starts hand it (a pushed page, a tab, a WeChat return) meets a site that no
// longer answers. Nothing ends the application, and its stored state stays whole. Runs on
// a private session bus with a keyring (scripts/with-keyring.sh) and a display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/PVLogin.h"
#include "core/Settings.h"
#include "demo/DemoSite.h"
#include "platform/foundation/Bundle.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Python.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parvela::test::ChildProcess;
using parvela::test::runToEnd;
using parvela::test::waitUntil;

// Bounds for what the machine does, loaded or not.
constexpr double startSeconds = 60;
constexpr double stepSeconds = 30;

TEST(StoppedSite, TheApplicationOutlivesItsSiteAndKeepsItsStateWhole) {
    fs::path folder = parvela::test::testFolder();
    // A fresh profile: a first start, with the intro; nothing of the user's is touched.
    parvela::test::useFreshProfile(folder);

    parvela::demo::DemoSite site;
    auto server = std::make_unique<parvela::test::LoopbackServer>([&](httplib::Server& routes) { site.install(routes); });
    const std::string root = server->url("");
    site.setRoot(root);
    ::setenv("PARVELA_SITE", root.c_str(), 1);
    auto served = [&](const std::string& target) {
        for (const auto& request : server->received()) {
            if (request.method == "GET" && request.target == target) return true;
        }
        return false;
    };

    ChildProcess app({PARVELA_APP}, folder / "app.log");
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(waitUntil([&] { return served("/"); }, startSeconds)) << app.output();
    server.reset();

    // The window is not focused at first (Xvfb has no window manager): the first payload
    // jumps at once; the start raises and focuses the window, so the later ones take the
    // foreground path, where every second one jumps.
    const std::string pitch = root + "/pitches/2";
    std::ofstream(folder / "link.json") << R"({"aps": {"alert": "x"}, "link": ")" + pitch + R"("})";
    std::ofstream(folder / "tab.json") << R"({"tab": 1})";
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--push", (folder / "tab.json").string()},
             {PVWeChatAppID() + "://oauth?code=gone&state=parvela"},
             {"--push", (folder / "link.json").string()},
             {"--push", (folder / "link.json").string()}}) {
        std::vector<std::string> command{PARVELA_APP};
        command.insert(command.end(), arguments.begin(), arguments.end());
        auto second = runToEnd(command, folder / "second.log", static_cast<int>(stepSeconds));
        EXPECT_EQ(second.status, 0) << second.output;
    }
    // The search tab and the pushed page try the site, fail, and say so.
    EXPECT_TRUE(waitUntil([&] { return app.output().find("加载失败:" + pitch) != std::string::npos; }, stepSeconds))
        << app.output();
    EXPECT_TRUE(waitUntil([&] { return app.output().find("加载失败:" + root + "/pitches/search") != std::string::npos; },
                          stepSeconds))
        << app.output();
    ASSERT_TRUE(app.running()) << app.output();

    int status = app.terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the application ended badly: " << status;
    // The defaults, read by Python's property-list reader: whole, with the first start's values.
    fs::path defaults = folder / "config" / platform::Bundle::main().bundleIdentifier().value_or("") / "defaults.plist";
    std::string bytes = parvela::test::fileText(defaults);
    ASSERT_FALSE(bytes.empty()) << defaults;
    EXPECT_EQ(parvela::test::runPython("import plistlib, sys\nprint(plistlib.load(sys.stdin.buffer)['isLogin'], end='')\n",
                                       platform::Bytes(bytes.begin(), bytes.end())),
              "false");
    // No token reached the keychain.
    auto lookup = runToEnd({"secret-tool", "lookup", "service", PVKeychainService(), "account", PVLogin::tokenAccount},
                           folder / "lookup.log");
    EXPECT_EQ(lookup.status, 1) << lookup.output;
}

} // namespace
