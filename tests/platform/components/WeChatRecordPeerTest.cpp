// The share record as Python's plistlib reads it from the pasteboard, and a return record
// written by plistlib as the bridge reads it: another property-list implementation on
// each side, not our encoder checking our decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components/WeChatBridge.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/controllers/Application.h"
#include "tests/support/Python.h"

namespace platform {
namespace {

using WeChatProtocol::Scene;
using WeChatProtocol::ShareMessage;

// Must equal the key written into describeRecord and into the return-record program, which check
// and build a top level holding exactly this key.
constexpr const char* appId = "wx0123456789abcdef";

// Prints the record under the application id as sorted "key type value" lines (data as
// hex), after checking that the bytes are a binary property list whose top level holds
// that one entry.
constexpr const char* describeRecord = R"(
import plistlib, sys
data = sys.stdin.buffer.read()
assert data.startswith(b"bplist00"), "not a binary property list 1.0"
top = plistlib.loads(data, fmt=plistlib.FMT_BINARY)
assert list(top.keys()) == ["wx0123456789abcdef"], top.keys()
record = top["wx0123456789abcdef"]
for key in sorted(record):
    value = record[key]
    kind = {str: "text", bytes: "data"}.get(type(value), type(value).__name__)
    shown = value.hex() if isinstance(value, bytes) else value
    print(key, kind, shown)
)";

// Sends a share on a fresh pasteboard with a URL opener that accepts every URL, then pipes the
// bytes under "content" into describeRecord. If no record was left, it returns a marker line that
// no expected text matches, so the failure shows up as a readable difference.
std::string sharedRecordAsPythonSeesIt(const ShareMessage& message, Scene scene) {
    // A new general pasteboard for each call, so one case cannot read the record an earlier case
    // left.
    Pasteboard::installGeneral(nullptr);
    WeChatBridge::registerApp(appId);
    Application::shared().setURLOpener([](const Url&) { return true; });
    // Empty callbacks: here only the record on the pasteboard is checked.
    WeChatBridge::sendShareRequest(message, scene, {}, {});
    const auto bytes = Pasteboard::general().dataForPasteboardType("content");
    return bytes ? parvela::test::runPython(describeRecord, *bytes) : "<nothing on the pasteboard>";
}

// Keys in describeRecord's sorted order that every record carries, with scene 0 for a chat. The
// three cases that expect only these keys carry no object type and use command 1010.
const std::string fixedKeys = "command text 1010\n"
                              "result text 1\n"
                              "returnFromApp text 0\n"
                              "scene text 0\n"
                              "sdkver text 1.5\n";

TEST(WeChatRecordPeer, EachRowOfTheShareTableAsPlistlibReadsIt) {
    // Its hex, "ffd8ff0001", is how it appears in the expected lines under thumbData and fileData.
    const Bytes jpeg{0xff, 0xd8, 0xff, 0x00, 0x01};
    struct Case {
        const char* what;
        ShareMessage message;
        std::string expected;
    };
    // A link with an image gives objectType 5, with the title also under description. An empty
    // link still counts as present. An image without a link gives objectType 2, with the bytes
    // under both fileData and thumbData. A title alone gives command 1020. Any other mix gives
    // only fixedKeys.
    const std::vector<Case> cases = {
        {"a link card", {"Title", "https://site/page", jpeg},
         "command text 1010\n"
         "description text Title\n"
         "mediaUrl text https://site/page\n"
         "objectType text 5\n"
         "result text 1\n"
         "returnFromApp text 0\n"
         "scene text 0\n"
         "sdkver text 1.5\n"
         "thumbData data ffd8ff0001\n"
         "title text Title\n"},
        {"an empty link still counts as held", {"T", "", jpeg},
         "command text 1010\ndescription text T\nmediaUrl text \nobjectType text 5\nresult text 1\n"
         "returnFromApp text 0\nscene text 0\nsdkver text 1.5\nthumbData data ffd8ff0001\ntitle text T\n"},
        {"an image without a link", {"T", std::nullopt, jpeg},
         "command text 1010\nfileData data ffd8ff0001\nobjectType text 2\nresult text 1\n"
         "returnFromApp text 0\nscene text 0\nsdkver text 1.5\nthumbData data ffd8ff0001\n"},
        {"a title alone", {"Only a title", std::nullopt, std::nullopt},
         "command text 1020\nresult text 1\nreturnFromApp text 0\nscene text 0\nsdkver text 1.5\n"
         "title text Only a title\n"},
        {"a link and a title without image", {"T", "https://site/page", std::nullopt}, fixedKeys},
        {"a link and an image without title", {std::nullopt, "https://site/page", jpeg}, fixedKeys},
        {"nothing", {}, fixedKeys},
    };
    // Each case runs on its own fresh pasteboard; c.what names the failing row.
    for (const Case& c : cases) {
        EXPECT_EQ(sharedRecordAsPythonSeesIt(c.message, Scene::Session), c.expected) << c.what;
    }
}

TEST(WeChatRecordPeer, MomentsDiffersFromAChatOnlyInTheScene) {
    const ShareMessage message{"T", "https://site/page", Bytes{0xff, 0xd8, 0xff}};
    std::string chat = sharedRecordAsPythonSeesIt(message, Scene::Session);
    const std::string moments = sharedRecordAsPythonSeesIt(message, Scene::Timeline);
    // Guards the replace below, which would throw if find returned npos.
    ASSERT_NE(chat.find("scene text 0\n"), std::string::npos);
    // 13 is the length of "scene text 0\n"; after the swap, any difference left between the two
    // records is a failure.
    chat.replace(chat.find("scene text 0\n"), 13, "scene text 1\n");
    EXPECT_EQ(chat, moments);
}

TEST(WeChatRecordPeer, TextIsWrittenAsUnicodeThatPlistlibReadsBack) {
    // Non-ASCII characters and quotes have to come back from plistlib unchanged and unescaped.
    EXPECT_EQ(sharedRecordAsPythonSeesIt({"分享 \"标题\" ✓", std::nullopt, std::nullopt}, Scene::Session),
              "command text 1020\nresult text 1\nreturnFromApp text 0\nscene text 0\nsdkver text 1.5\n"
              "title text 分享 \"标题\" ✓\n");
}

// A return record as the WeChat app would leave it, written by plistlib in both formats.
TEST(WeChatRecordPeer, TheBridgeReadsAReturnRecordThatPlistlibWrote) {
    // Both of plistlib's formats, each with success (0) and failure (-2).
    for (const char* format : {"FMT_BINARY", "FMT_XML"}) {
        for (const char* result : {"0", "-2"}) {
            // Every value is a string, as in the records the bridge writes.
            const std::string program = std::string("import plistlib, sys\n"
                                                    "record = {'result': '") +
                                        result +
                                        "', 'returnFromApp': '1', 'command': '2020', 'sdkver': '1.5'}\n"
                                        "sys.stdout.buffer.write(plistlib.dumps({'wx0123456789abcdef': record}, fmt=plistlib." +
                                        format + "))\n";
            const std::string bytes = parvela::test::runPython(program);

            // Each iteration resets the bridge and registers again, so outcomes holds only this
            // iteration's callbacks.
            WeChatBridge::reset();
            WeChatBridge::registerApp(appId);
            Application::shared().setURLOpener([](const Url&) { return true; });
            std::vector<std::string> outcomes;
            // The request goes out first so that the return record has callbacks to answer.
            WeChatBridge::sendShareRequest(
                {"T", std::nullopt, std::nullopt}, Scene::Session,
                [&](const ShareMessage&) { outcomes.push_back("success"); },
                [&](const ShareMessage&, const Error& error) {
                    outcomes.push_back(error.domain + " " + std::to_string(error.code));
                });
            // Replaces the share record the send left under "content" with plistlib's bytes.
            Pasteboard::general().setData(Bytes(bytes.begin(), bytes.end()), "content");
            WeChatBridge::handleOpenURL(*Url::fromString(std::string(appId) + "://platformId=wechat"));

            // Exactly one callback is expected: success for "0", or the failure with domain
            // weixin_share and code -2.
            const std::vector<std::string> expected{std::string(result) == "0" ? "success" : "weixin_share -2"};
            EXPECT_EQ(outcomes, expected) << format << " result " << result;
        }
    }
}

} // namespace
} // namespace platform
