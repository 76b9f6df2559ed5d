#include "platform/components/WeChatBridge.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/controllers/Application.h"

namespace platform {
namespace {

using Query = std::map<std::string, std::string>;
using WeChatProtocol::Scene;
using WeChatProtocol::ShareMessage;

constexpr const char* appId = "wx0123456789abcdef";

Bytes plistWith(const Value::Dictionary& record, const std::string& key = appId) {
    return *Value(Value::Dictionary{{key, record}}).toPropertyList(Value::PlistFormat::Binary);
}

// An application whose URL opener records what it opens (and what the pasteboard held at
// that moment), and callbacks that record what they hear.
class WeChatBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::shared().setURLOpener([this](const Url& url) {
            opened.push_back(url.absoluteString());
            pasteboardWhenOpened = Pasteboard::general().dataForPasteboardType("content");
            return true;
        });
    }

    void requestAuthorisation() {
        WeChatBridge::sendAuthRequest(
            "snsapi_userinfo", [this](const Query& query) { authorised.push_back(query); },
            [this](const Value::Dictionary& record, const Error& error) { authFailures.push_back({record, error}); });
    }
    void requestShare(ShareMessage message = {"T", "https://site/page", Bytes{0xff, 0xd8, 0xff}}) {
        WeChatBridge::sendShareRequest(
            message, Scene::Session, [this](const ShareMessage& shared) { shareSuccesses.push_back(shared); },
            [this](const ShareMessage&, const Error& error) { shareFailures.push_back(error); });
    }
    bool returnWith(const std::string& address) {
        const std::optional<Url> url = Url::fromString(address);
        EXPECT_TRUE(url) << address;
        return url && WeChatBridge::handleOpenURL(*url);
    }
    // The state of the last sign-in request opened.
    std::string lastState() const {
        if (opened.empty()) return {};
        const std::size_t at = opened.back().rfind("&state=");
        return at == std::string::npos ? std::string() : opened.back().substr(at + 7);
    }
    std::size_t heard() const {
        return authorised.size() + authFailures.size() + shareSuccesses.size() + shareFailures.size();
    }

    std::vector<std::string> opened;
    std::optional<Bytes> pasteboardWhenOpened;
    std::vector<Query> authorised;
    std::vector<std::pair<Value::Dictionary, Error>> authFailures;
    std::vector<ShareMessage> shareSuccesses;
    std::vector<Error> shareFailures;
};

TEST_F(WeChatBridgeTest, WithoutARegisteredIdNothingIsSentAndNoCallbackEverRuns) {
    EXPECT_FALSE(WeChatBridge::registerApp(""));
    requestAuthorisation();
    requestShare();
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Pasteboard::general().dataForPasteboardType("content"));

    WeChatBridge::registerApp(appId);
    EXPECT_TRUE(returnWith(std::string(appId) + "://oauth?code=1"));
    EXPECT_TRUE(returnWith(std::string(appId) + "://platformId=wechat"));
    EXPECT_EQ(heard(), 0u);
}

TEST_F(WeChatBridgeTest, EachAuthorisationRequestCarriesAFreshState) {
    WeChatBridge::registerApp(appId);
    std::set<std::string> states;
    for (int i = 0; i < 50; ++i) {
        requestAuthorisation();
        const std::string prefix = "weixin://app/wx0123456789abcdef/auth/?scope=snsapi_userinfo&state=";
        ASSERT_TRUE(opened.back().starts_with(prefix)) << opened.back();
        const std::string state = lastState();
        EXPECT_EQ(state.size(), 32u);
        EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos) << state;
        states.insert(state);
    }
    EXPECT_EQ(states.size(), 50u);
}

TEST_F(WeChatBridgeTest, AnOauthReturnHandsOverItsQueryPiecesUndecoded) {
    WeChatBridge::registerApp(appId);
    requestAuthorisation();
    const std::string state = lastState();
    EXPECT_TRUE(returnWith("wx0123456789abcdef://oauth?code=0a1%2Fb&state=" + state));
    ASSERT_EQ(authorised.size(), 1u);
    EXPECT_EQ(authorised[0], (Query{{"code", "0a1%2Fb"}, {"state", state}}));
    // How any query splits.
    const std::vector<std::pair<std::string, Query>> pieces = {
        {"state&code=x=y=z", {{"state", ""}, {"code", "x=y=z"}}},
        {"", {{"", ""}}},
        {"&&=", {{"", ""}}},
        {"y", {{"y", ""}}},
    };
    for (const auto& [query, expected] : pieces) EXPECT_EQ(WeChatProtocol::queryPieces(query), expected) << query;
}

// One request, one answer, from WeChat: while no request waits, or with another state
// (none, an older request's, a guessed one), an answer is ignored and said.
TEST_F(WeChatBridgeTest, ARequestHearsOneAnswerCarryingItsState) {
    WeChatBridge::registerApp(appId);
    std::vector<std::string> heardBy;
    const auto listen = [&](const char* name) {
        WeChatBridge::sendAuthRequest("snsapi_userinfo", [&, name](const Query& query) { heardBy.push_back(name + std::string(":") + query.at("code")); }, {});
    };
    listen("first");
    const std::string older = lastState();
    listen("second");
    const std::string current = lastState();
    platform::Log::Capture log;
    const std::vector<std::string> ignored = {
        "wx0123456789abcdef://oauth?code=ATTACKERS-CODE",
        "wx0123456789abcdef://oauth?code=ATTACKERS-CODE&state=",
        "wx0123456789abcdef://oauth?code=ATTACKERS-CODE&state=" + older,
        "wx0123456789abcdef://oauth?code=ATTACKERS-CODE&state=" + current.substr(0, 31),
        "wx0123456789abcdef://oauth?code=ATTACKERS-CODE&state=" + current + "0",
    };
    for (const auto& address : ignored) EXPECT_TRUE(returnWith(address));
    EXPECT_TRUE(heardBy.empty());
    EXPECT_TRUE(returnWith("wx0123456789abcdef://oauth?code=good&state=" + current));
    // Answered: the same answer again, or any other, is heard by nobody.
    EXPECT_TRUE(returnWith("wx0123456789abcdef://oauth?code=good&state=" + current));
    EXPECT_TRUE(returnWith("wx0123456789abcdef://oauth?code=ATTACKERS-CODE&state=" + current));
    EXPECT_EQ(heardBy, std::vector<std::string>{"second:good"});
    std::size_t lines = 0;
    for (const auto& line : log.lines()) lines += line.starts_with("WeChat sign-in answer ignored") ? 1 : 0;
    EXPECT_EQ(lines, ignored.size() + 2);
}

TEST_F(WeChatBridgeTest, AFailedAuthorisationComesWithTheRecordAndItsResult) {
    WeChatBridge::registerApp(appId);
    requestAuthorisation();
    // A record of another request's: ignored.
    Pasteboard::general().setData(plistWith({{"state", "Weixinauth"}, {"result", "-4"}}), "content");
    EXPECT_TRUE(returnWith("wx0123456789abcdef://platformId=wechat"));
    EXPECT_TRUE(authFailures.empty());
    const Value::Dictionary record{{"state", lastState()}, {"result", "-4"}, {"returnFromApp", "1"}};
    Pasteboard::general().setData(plistWith(record), "content");
    EXPECT_TRUE(returnWith("wx0123456789abcdef://platformId=wechat"));
    ASSERT_EQ(authFailures.size(), 1u);
    EXPECT_EQ(authFailures[0].first, record);
    EXPECT_EQ(authFailures[0].second.domain, "weixin_auth");
    EXPECT_EQ(authFailures[0].second.code, -4);
    EXPECT_TRUE(authorised.empty());
    // Answered: the request is forgotten.
    EXPECT_TRUE(returnWith("wx0123456789abcdef://oauth?code=1&state=" + *record.at("state").string()));
    EXPECT_TRUE(authorised.empty());
}

TEST_F(WeChatBridgeTest, AShareWritesTheRecordBeforeOpeningWeChat) {
    WeChatBridge::registerApp(appId);
    requestShare();
    EXPECT_EQ(opened, std::vector<std::string>{"weixin://app/wx0123456789abcdef/sendreq/?"});
    ASSERT_TRUE(pasteboardWhenOpened);
    EXPECT_EQ(pasteboardWhenOpened, Pasteboard::general().dataForPasteboardType("content"));
}

TEST_F(WeChatBridgeTest, AShareReturnRunsOneCallbackByTheRecordsResult) {
    WeChatBridge::registerApp(appId);
    struct Case {
        const char* what;
        std::optional<Bytes> pasteboard;
        std::optional<long> failureCode; // nullopt: success
    };
    const std::vector<Case> cases = {
        {"text 0", plistWith({{"result", "0"}}), std::nullopt},
        {"integer 0", plistWith({{"result", 0}}), std::nullopt},
        {"text -2 (cancelled)", plistWith({{"result", "-2"}}), -2},
        {"integer 3", plistWith({{"result", 3}}), 3},
        {"result is no number", plistWith({{"result", "zero"}}), -1},
        {"result is data", plistWith({{"result", Bytes{0}}}), -1},
        {"no result", plistWith({{"state", "x"}}), -1},
        {"record under another id", plistWith({{"result", "0"}}, "wxffffffffffffffff"), -1},
        {"record is no dictionary", *Value(Value::Dictionary{{appId, Value::Array{"0"}}}).toPropertyList(Value::PlistFormat::Binary), -1},
        {"not a property list", Bytes{'h', 'i'}, -1},
        {"nothing on the pasteboard", std::nullopt, -1},
    };
    for (const Case& c : cases) {
        requestShare();
        shareSuccesses.clear();
        shareFailures.clear();
        Pasteboard::general().setItems({});
        if (c.pasteboard) Pasteboard::general().setData(*c.pasteboard, "content");
        EXPECT_TRUE(returnWith("wx0123456789abcdef://platformId=wechat"));
        if (c.failureCode) {
            ASSERT_EQ(shareFailures.size(), 1u) << c.what;
            EXPECT_EQ(shareFailures[0].domain, "weixin_share") << c.what;
            EXPECT_EQ(shareFailures[0].code, *c.failureCode) << c.what;
            EXPECT_TRUE(shareSuccesses.empty()) << c.what;
        } else {
            ASSERT_EQ(shareSuccesses.size(), 1u) << c.what;
            EXPECT_EQ(shareSuccesses[0].link, "https://site/page") << c.what;
            EXPECT_TRUE(shareFailures.empty()) << c.what;
        }
    }
}

TEST_F(WeChatBridgeTest, ReturnsOfOtherKindsRunNothing) {
    WeChatBridge::registerApp(appId);
    Pasteboard::general().setData(plistWith({{"result", "0"}}), "content");
    // A payment result, and a share result with no share asked for.
    EXPECT_TRUE(returnWith("wx0123456789abcdef://pay/?returnKey=1"));
    EXPECT_TRUE(returnWith("wx0123456789abcdef://platformId=wechat"));
    // Not WeChat's return at all.
    requestAuthorisation();
    EXPECT_FALSE(returnWith("parvela://oauth?code=1"));
    EXPECT_FALSE(returnWith("https://wx.example/oauth?code=1"));
    EXPECT_EQ(heard(), 0u);
}

TEST_F(WeChatBridgeTest, HostileReturnsAndRecordsEndQuietly) {
    WeChatBridge::registerApp(appId);
    requestAuthorisation();
    const std::string state = lastState();
    requestShare();
    std::string hugeQuery = "wx0123456789abcdef://oauth?";
    for (int i = 0; i < 200000; ++i) hugeQuery += "k" + std::to_string(i) + "=v&";
    EXPECT_TRUE(returnWith(hugeQuery + "state=" + state));
    ASSERT_EQ(authorised.size(), 1u);
    EXPECT_EQ(authorised[0].size(), 200001u);

    // A property list nested far deeper than any record: refused, read as no record.
    Value nested = Value::Dictionary{{"result", "0"}};
    for (int i = 0; i < 600; ++i) nested = Value::Array{nested};
    if (auto bytes = Value(Value::Dictionary{{appId, nested}}).toPropertyList(Value::PlistFormat::Binary)) {
        Pasteboard::general().setData(*bytes, "content");
    }
    EXPECT_TRUE(returnWith("wx0123456789abcdef://platformId=wechat"));
    // A binary list whose offset table points outside the file.
    Bytes broken{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xd1, 0x01, 0x02};
    broken.resize(broken.size() + 32, 0xff);
    Pasteboard::general().setData(broken, "content");
    EXPECT_TRUE(returnWith("wx0123456789abcdef://platformId=wechat"));
    EXPECT_EQ(shareFailures.size(), 2u);
    EXPECT_TRUE(shareSuccesses.empty());
}

TEST_F(WeChatBridgeTest, InstalledMeansTheSystemCanOpenAWeixinAddress) {
    EXPECT_FALSE(WeChatBridge::isWeChatInstalled());
    std::vector<std::string> asked;
    Application::shared().setCanOpenURLPredicate([&](const Url& url) {
        asked.push_back(url.absoluteString());
        return true;
    });
    EXPECT_TRUE(WeChatBridge::isWeChatInstalled());
    EXPECT_EQ(asked, std::vector<std::string>{"weixin://"});
}

} // namespace
} // namespace platform
