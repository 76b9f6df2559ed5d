// One instance per user: a probe application around the real DesktopApplication runs as
// the first instance, and later starts (the probe again, or GIO opening a "wx" address
// through the desktop entry) hand their requests over to it. Every test runs on a private
// session bus (scripts/with-keyring.sh) and a display (scripts/with-display.sh).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/components/PushDelivery.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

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
    Finished secondStart(const std::vector<std::string>& arguments) {
        std::vector<std::string> command{PARVELA_PROBE};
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
    auto second = secondStart(arguments);
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find(bad.message), std::string::npos) << second.output;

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
        BadStart{"NotAnAddress", {"just words"}, nullptr, "not an address"}),
    [](const auto& start) { return std::string(start.param.name); });

TEST_F(DesktopApplicationTest, AHugePayloadFileIsRefused) {
    std::string huge = R"({"aps": {"alert": ")" + std::string(platform::PushDelivery::maximumPayloadSize, 'x') + "\"}}";
    auto payload = writeFile("huge.json", huge);
    auto second = secondStart({"--push", payload.string()});
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.output.find("payload larger than"), std::string::npos) << second.output;
    EXPECT_EQ(firstOutput().find("remote"), std::string::npos);
}

} // namespace
