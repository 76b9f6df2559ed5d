/*
 * Checks the User-Agent the HTTP request manager builds. Text outside ASCII is transliterated
 * rather than dropped, and the agent follows the main bundle's executable name and version and the
 * scale it is asked for. The first test runs a table of inputs through transliteratedToAscii and
 * then checks every byte of a real agent. The second rewrites a bundle's Info.plist and resets the
 * main resource path before each manager is built, so each step sees a bundle read again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/net/HttpRequestManager.h"
#include "tests/support/TestEnvironment.h"

using platform::Bundle;
using platform::HttpRequestManager;

// Non-ASCII text in the User-Agent is transliterated as the platform does it, not dropped.
TEST(UserAgent, NonAsciiTextIsTransliteratedToAscii) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Parvela/1.0 (x86_64; iOS 6.1; Scale/2.00)", "Parvela/1.0 (x86_64; iOS 6.1; Scale/2.00)"},
        {"帕尔维拉/1.0 (x86_64; iOS 6.1; Scale/1.00)", "pa er wei la/1.0 (x86_64; iOS 6.1; Scale/1.00)"},
        {"Москва/2", "Moskva/2"},
        {"Ünïcödé", "Unicode"},
        {"Ελληνικά", "Ellenika"},
        {"emoji \xF0\x9F\x98\x80 gone", "emoji  gone"},
        {"not UTF-8 \xff here", "not UTF-8  here"},
    };
    // The input is printed on failure. The emoji and the invalid byte 0xff both become nothing,
    // which leaves two spaces where one character stood.
    for (const auto& c : cases) EXPECT_EQ(HttpRequestManager::transliteratedToAscii(c.text), c.expected) << c.text;
    // Bytes are read as unsigned char so that any UTF-8 lead or continuation byte (0x80 and up)
    // fails the check instead of turning negative.
    for (unsigned char c : HttpRequestManager::userAgent(2.0)) EXPECT_LT(c, 0x80);
}

namespace {

// Writes an Info.plist naming the executable and short version into a folder of that name under
// the test folder, and returns that folder for use as the main resource path. Writing the same
// name again overwrites the file with the same values.
std::filesystem::path bundleNamed(const std::string& executable, const std::string& version) {
    auto folder = parvela::test::testFolder() / executable;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>CFBundleExecutable</key><string>)" << executable << R"(</string>
<key>CFBundleShortVersionString</key><string>)" << version << R"(</string>
</dict></plist>
)";
    return folder;
}

} // namespace

// Each request makes a manager, so the value is kept between them: it must still follow a
// bundle read again and another scale.
TEST(UserAgent, FollowsTheBundleAndTheScaleItIsAskedFor) {
    struct Step {
        const char* executable;
        const char* version;
        double scale;
    };
    // The third step switches bundles and the fourth goes back to the first at the same scale, so
    // a value kept from the step before would still show the second bundle's name and version.
    const Step steps[] = {{"First", "1.0", 2.0}, {"First", "1.0", 3.0}, {"Second", "2.5", 3.0}, {"First", "1.0", 3.0}};
    for (const auto& step : steps) {
        Bundle::setMainResourcePath(bundleNamed(step.executable, step.version));
        const std::string agent = HttpRequestManager(step.scale).valueForHTTPHeaderField("User-Agent").value_or("");
        // Only scales 2.0 and 3.0 appear in the steps, so any other value maps to the 3.00 suffix.
        const std::string scale = step.scale == 2.0 ? "Scale/2.00)" : "Scale/3.00)";
        // rfind at position 0 matches only at the start, so for the third step this checks that
        // the agent begins with "Second/2.5 (".
        EXPECT_EQ(agent.rfind(std::string(step.executable) + "/" + step.version + " (", 0), 0u) << agent;
        EXPECT_TRUE(agent.ends_with(scale)) << agent;
    }
    // With no resource path set, the agent must fall back to a name beginning "parvela/".
    Bundle::setMainResourcePath({});
    EXPECT_EQ(HttpRequestManager::userAgent(2.0).rfind("parvela/", 0), 0u);
}
