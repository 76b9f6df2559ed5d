/*
 * Runs PVWeChatOAuth's sign-in against a loopback HTTPS server that stands in for the WeChat web
 * API, with the application's URL opener recording the request the flow sends to the WeChat app. A
 * flow starts with weChatLoginHandle, which opens an auth request carrying a state parameter. The
 * test then plays WeChat's answer through WeChatBridge::handleOpenURL with that same state, after
 * which the flow fetches an access token by code and then user information by token. It finally
 * hands the profile to the web view as a script, which RecordingWebView appends to a shared
 * vector. WeChatApi points the settings at the server and picks each reply by code or by token,
 * and a flow counts as ended once the weak pointer from start expires.
 */
#include "social/PVWeChatOAuth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/components/WeChatBridge.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTrust.h"
#include "platform/ui/controllers/Application.h"
#include "tests/social/RecordingWebView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Python.h"
#include "tests/support/TestEnvironment.h"

using parvela::test::LoopbackCertificate;
using parvela::test::LoopbackServer;
using parvela::test::RecordingWebView;
using platform::RunLoop;
using platform::WeChatBridge;

namespace {

constexpr const char* appId = "wx0123456789abcdef";
constexpr const char* secret = "0123456789abcdef0123456789abcdef";
// The user-information reply for token "TOKEN"; the expected script has the same fields
// re-serialised compactly with the keys sorted.
constexpr const char* profile = R"({"openid":"OPEN","nickname":"Ann","sex":2,"headimgurl":"https://img/x.png","privilege":[]})";

// Built once for the program: making and copying it took longer than the rest of a test.
const std::string& thirtyMegabytes() {
    // Built on the first call only; the 30 MiB of 'x' sit inside a "pad" string after the token
    // and openid, so the reply stays one valid JSON object and the "huge" case can still go on to
    // the user-information request.
    static const std::string reply = [] {
        std::string text = R"({"access_token":"TOKEN","openid":"OPEN","pad":")";
        text.append(30 * 1024 * 1024, 'x');
        return text + "\"}";
    }();
    return reply;
}

// A reply the server writes from the text itself, without a copy (the text outlives it).
void serveWithoutCopy(httplib::Response& response, std::string_view text) {
    // Each call writes `length` bytes starting at `offset` straight from the text; the view is
    // captured, so the text has to outlive the response, which the static reply does.
    response.set_content_provider(text.size(), "text/plain",
                                  [text](size_t offset, size_t length, httplib::DataSink& sink) {
                                      return sink.write(text.data() + offset, length);
                                  });
}

// The WeChat open-platform web API on loopback HTTPS: the token reply chosen by the code,
// the user-information reply by the access token.
class WeChatApi {
public:
    WeChatApi()
        : m_server([this](httplib::Server& server) { routes(server); }, LoopbackCertificate::ofThisProgram()) {
        // The client must trust the program's own loopback certificate, or every HTTPS request to
        // the server would fail.
        platform::HttpTrust::setAdditionalCertificateAuthorities(LoopbackCertificate::ofThisProgram().certificateFile);
        PVSettings settings = PVSettings::defaults();
        settings.weChatAPIHost = "127.0.0.1:" + std::to_string(m_server.port());
        settings.weChatAppID = appId;
        settings.weChatAppSecret = secret;
        // The API host, app id and secret are overridden together; tokenTarget builds the expected
        // query from the same id and secret.
        PVSettings::override(settings);
    }

    // Path plus query of each request, in the order received; the record grows across a test and
    // is never cleared.
    std::vector<std::string> targets() const {
        std::vector<std::string> all;
        for (const auto& request : m_server.received()) all.push_back(request.target);
        return all;
    }

    // Keyed by the code as the server decodes it: a full token, an errcode, HTML, nothing, a JSON
    // array, a string holding a byte that is not valid UTF-8, and 100 000 unclosed brackets.
    std::map<std::string, std::string> tokenReplies{
        {"good", R"({"access_token":"TOKEN","openid":"OPEN","expires_in":7200,"refresh_token":"R","scope":"snsapi_userinfo"})"},
        {"denied", R"({"errcode":40029,"errmsg":"invalid code"})"},
        {"text", "<html>busy</html>"},
        {"empty", ""},
        {"array", R"([{"access_token":"TOKEN"}])"},
        {"latin1", "{\"access_token\":\"caf\xe9\"}"},
        {"nested", std::string(100000, '[')},
    };
    // Keyed by access token; the empty token, which the flow sends after a token reply it could
    // not read, gets errcode 41001.
    std::map<std::string, std::string> userInfoReplies{{"TOKEN", profile}, {"", R"({"errcode":41001,"errmsg":"access_token missing"})"}};
    // When set, the token reply waits for it (up to 5 s) before it goes out.
    std::shared_future<void> holdTokenReply;
    // Atomic because the server thread writes it while the test thread reads it.
    std::atomic<bool> tokenReplyWasHeld{false};

private:
    void routes(httplib::Server& server) {
        server.Get("/sns/oauth2/access_token", [this](const httplib::Request& request, httplib::Response& response) {
            // A default shared_future is not valid, so replies go out at once unless a test sets
            // one.
            if (holdTokenReply.valid()) {
                // True only if the promise was fulfilled within the 5 s, rather than the wait
                // timing out.
                tokenReplyWasHeld = holdTokenReply.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            }
            const std::string code = request.get_param_value("code");
            if (code == "huge") return serveWithoutCopy(response, thirtyMegabytes());
            const auto reply = tokenReplies.find(code);
            // Any code not in the map gets errcode 40163, which includes the empty code.
            response.set_content(reply == tokenReplies.end() ? R"({"errcode":40163})" : reply->second, "text/plain");
        });
        server.Get("/sns/userinfo", [this](const httplib::Request& request, httplib::Response& response) {
            const auto reply = userInfoReplies.find(request.get_param_value("access_token"));
            // An unknown token gets an empty object.
            response.set_content(reply == userInfoReplies.end() ? "{}" : reply->second, "text/plain");
        });
    }

    // Declared after the reply maps and the hold fields, so they are built before the server
    // starts serving and outlive it on destruction.
    LoopbackServer m_server;
};

class PVWeChatOAuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        WeChatBridge::registerApp(appId);
        platform::Application::shared().setURLOpener([this](const platform::Url& url) {
            opened.push_back(url.absoluteString());
            return true;
        });
    }

    // Starts a flow for a new web view and lets go of both: the flow must keep them.
    std::weak_ptr<PVWeChatOAuth> start(const std::shared_ptr<std::vector<std::string>>& into) {
        auto flow = std::make_shared<PVWeChatOAuth>();
        flow->weChatLoginHandle(std::make_shared<RecordingWebView>(into));
        return flow;
    }
    // WeChat answers; then the bridge lets go of the callbacks, so the flow lives only as
    // long as one of its steps is pending, and the test waits for that.
    void answer(const std::string& returnAddress, const std::weak_ptr<PVWeChatOAuth>& flow) {
        // The answer must carry the state of the request the flow opened; withState copies it
        // over.
        WeChatBridge::handleOpenURL(*platform::Url::fromString(withState(returnAddress)));
        WeChatBridge::reset();
        // Waits up to 30 s of run-loop time for the flow to be released.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return flow.expired(); }, 30)) << "the flow never ended";
    }
    // The return address carrying the state of the last request, as the WeChat app answers.
    std::string withState(const std::string& returnAddress) const {
        const std::size_t at = opened.empty() ? std::string::npos : opened.back().rfind("&state=");
        if (at == std::string::npos) return returnAddress;
        return returnAddress + (returnAddress.find('?') == std::string::npos ? "?" : "&") + opened.back().substr(at + 1);
    }
    // The exact target the server must record: appid, secret, code and grant_type in that order.
    std::string tokenTarget(const std::string& code) {
        return std::string("/sns/oauth2/access_token?appid=") + appId + "&secret=" + secret + "&code=" + code +
               "&grant_type=authorization_code";
    }

    // Constructed before SetUp runs, so the settings already point at the server when a flow
    // starts.
    WeChatApi api;
    std::vector<std::string> opened;
    // Shared so the scripts outlive web views that the flows release.
    std::shared_ptr<std::vector<std::string>> scripts = std::make_shared<std::vector<std::string>>();
};

TEST_F(PVWeChatOAuthTest, ASignInHandsTheProfileToThePageOfTheWebViewItWasStartedFor) {
    auto flow = std::make_shared<PVWeChatOAuth>();
    flow->weChatLoginHandle(std::make_shared<RecordingWebView>(scripts));
    ASSERT_EQ(opened.size(), 1u);
    // The auth request asks for the userinfo scope and carries a state, which the answer below
    // repeats.
    EXPECT_TRUE(opened[0].starts_with("weixin://app/wx0123456789abcdef/auth/?scope=snsapi_userinfo&state=")) << opened[0];

    WeChatBridge::handleOpenURL(*platform::Url::fromString(withState("wx0123456789abcdef://oauth?code=good")));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !scripts->empty(); }, 30));

    // Exactly two requests: the token by code, then user information with the token and openid
    // from its reply.
    EXPECT_EQ(api.targets(), (std::vector<std::string>{tokenTarget("good"), "/sns/userinfo?access_token=TOKEN&openid=OPEN"}));
    // The profile reaches the page as a JSON string literal that the page parses, compact and with
    // sorted keys.
    const std::string expected = std::string("ParvelaJSBridge.wechatLoginSuccess(JSON.parse(") +
                                 R"("{\"headimgurl\":\"https://img/x.png\",\"nickname\":\"Ann\",\"openid\":\"OPEN\",\"privilege\":[],\"sex\":2}")" + "))";
    EXPECT_EQ(*scripts, std::vector<std::string>{expected});
    EXPECT_EQ(flow->access_token(), "TOKEN");
    EXPECT_EQ(flow->openId(), "OPEN");
    // The flow keeps the token, the openid and the last script it sent.
    EXPECT_EQ(flow->handleWechatJS(), expected);
}

TEST_F(PVWeChatOAuthTest, TheCodeGoesOutAsItCameAndAMissingOneAsNothing) {
    // The server decodes "%2F" and "%3D", so the reply is keyed by the decoded code.
    api.tokenReplies["0a1/b="] = api.tokenReplies["good"]; // as the server decodes it
    answer("wx0123456789abcdef://oauth?code=0a1%2Fb%3D", start(scripts));
    // answer() resets the bridge, so the id is registered again before the next flow.
    WeChatBridge::registerApp(appId);
    answer("wx0123456789abcdef://oauth?state=Weixinauth", start(scripts));
    const auto targets = api.targets();
    ASSERT_GE(targets.size(), 3u);
    // The code is forwarded with its percent escapes as they came, not decoded and re-encoded.
    EXPECT_EQ(targets[0], tokenTarget("0a1%2Fb%3D"));
    // The third target: an answer without a code sends an empty code, after the first flow's two
    // requests.
    EXPECT_EQ(targets[2], tokenTarget(""));
    EXPECT_EQ(scripts->size(), 1u) << "the errcode reply to the missing code ends that flow";
}

// Outside values join the two addresses as one query value each, as the server reads them
// back: text that would end the value or add a parameter stays inside it.
TEST_F(PVWeChatOAuthTest, OutsideValuesStayOneQueryValueEach) {
    struct Case {
        std::string code;       // as a return address carries it
        std::string serverCode; // as the server decodes it
    };
    const std::vector<Case> cases = {
        {"a&secret=x", "a&secret=x"},
        {"b#frag", "b#frag"},
        {"c+d=e;f", "c+d=e;f"},
        {"kept%2Fescape", "kept/escape"},
        {"lone%zz%", "lone%zz%"},
    };
    for (const Case& c : cases) {
        // Every code gets a token holding '&', '=' and '#' and an openid holding a space, so the
        // user-information query is tested as well.
        api.tokenReplies[c.serverCode] = R"({"access_token":"T&openid=evil#x","openid":"O P"})";
    }
    api.userInfoReplies["T&openid=evil#x"] = profile;
    for (const Case& c : cases) {
        scripts->clear();
        auto flow = std::make_shared<PVWeChatOAuth>();
        // Starts at the token step directly, without the bridge or a state.
        flow->getWeChatToken(c.code, std::make_shared<RecordingWebView>(scripts));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !scripts->empty(); }, 30)) << c.code;
    }
    const auto targets = api.targets();
    ASSERT_EQ(targets.size(), 2 * cases.size());
    // Case 0's token request: '&' becomes %26 and '=' %3D, so the code stays one value.
    EXPECT_EQ(targets[0], tokenTarget("a%26secret%3Dx"));
    // Case 3: an escape already in the code is kept as it is.
    EXPECT_EQ(targets[6], tokenTarget("kept%2Fescape"));
    // Case 4: a '%' not followed by two hex digits is itself encoded as %25.
    EXPECT_EQ(targets[8], tokenTarget("lone%25zz%25"));
    // Case 0's user-information request: the token and openid from the reply are encoded too, the
    // space as %20.
    EXPECT_EQ(targets[1], "/sns/userinfo?access_token=T%26openid%3Devil%23x&openid=O%20P");
}

TEST_F(PVWeChatOAuthTest, WhatTheTokenReplyLeadsTo) {
    struct Case {
        const char* code;
        std::vector<std::string> laterTargets; // after the token request
        bool pageCalled;
    };
    // An errcode or an unreadable string ends the flow after the token request; a reply that is
    // not an object with a token goes on with an empty token and openid, and the errcode reply to
    // that still reaches the page.
    const std::vector<Case> cases = {
        {"denied", {}, false},
        {"text", {"/sns/userinfo?access_token=&openid="}, true},
        {"empty", {"/sns/userinfo?access_token=&openid="}, true},
        {"array", {"/sns/userinfo?access_token=&openid="}, true},
        {"nested", {"/sns/userinfo?access_token=&openid="}, true},
        {"latin1", {}, false},
        {"huge", {"/sns/userinfo?access_token=TOKEN&openid=OPEN"}, true},
    };
    // Index of the first target of the current case, as the server's record grows across cases.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        scripts->clear();
        // answer() reset the bridge in the previous case.
        WeChatBridge::registerApp(appId);
        answer(std::string("wx0123456789abcdef://oauth?code=") + c.code, start(scripts));
        const auto targets = api.targets();
        ASSERT_GT(targets.size(), seen) << c.code;
        EXPECT_EQ(targets[seen], tokenTarget(c.code)) << c.code;
        // The cast to long makes the iterator offset a signed difference.
        EXPECT_EQ(std::vector<std::string>(targets.begin() + static_cast<long>(seen) + 1, targets.end()), c.laterTargets) << c.code;
        EXPECT_EQ(scripts->size(), c.pageCalled ? 1u : 0u) << c.code;
        seen = targets.size();
    }
}

TEST_F(PVWeChatOAuthTest, AnErrcodeReplyIsLoggedOnce) {
    platform::Log::Capture log;
    answer("wx0123456789abcdef://oauth?code=denied", start(scripts));
    int lines = 0;
    // Counts the lines that begin with the error prefix; the errcode reply must produce exactly
    // one.
    for (const auto& line : log.lines()) lines += line.starts_with("微信授权出错,回调信息为:") ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.contains("40029"));
    EXPECT_TRUE(log.contains(", 41"));
}

TEST_F(PVWeChatOAuthTest, AUserInformationReplyThatIsNoJsonLeavesThePageUncalled) {
    // Empty, plain text, invalid UTF-8 and truncated JSON.
    for (const char* reply : {"", "not json", "{\"nickname\":\"caf\xe9\"}", "{\"a\":"}) {
        api.userInfoReplies["TOKEN"] = reply;
        WeChatBridge::registerApp(appId);
        answer("wx0123456789abcdef://oauth?code=good", start(scripts));
    }
    // 100 000 brackets deep, balanced this time.
    api.userInfoReplies["TOKEN"] = std::string(100000, '[') + std::string(100000, ']');
    WeChatBridge::registerApp(appId);
    answer("wx0123456789abcdef://oauth?code=good", start(scripts));
    EXPECT_TRUE(scripts->empty());
}

// The reply reaches the page as one string that the page parses: Python's JSON reader
// takes the string back to exactly the reply's compact JSON, and the script holds no
// line ending of old script engines.
TEST_F(PVWeChatOAuthTest, AnyJsonReplyReachesThePageAsOneStringItParses) {
    struct Case {
        std::string reply;
        std::string argument;
    };
    const std::vector<Case> cases = {
        {R"({"nickname":"a\");alert(1);//"})", R"({"nickname":"a\");alert(1);//"})"},
        {"{\"nickname\":\"x\xe2\x80\xa8y\xe2\x80\xa9z\"}", "{\"nickname\":\"x\xe2\x80\xa8y\xe2\x80\xa9z\"}"},
        {R"({"nickname":"<\/script>\u0000"})", R"({"nickname":"</script>\u0000"})"},
        {R"({"__proto__":{"admin":true},"constructor":{"prototype":{"x":1}}})",
         R"({"__proto__":{"admin":true},"constructor":{"prototype":{"x":1}}})"},
        {R"( [1, "two" ,null] )", R"([1,"two",null])"},
        {R"("just text")", R"("just text")"},
        {"42", "42"},
    };
    const std::string head = "ParvelaJSBridge.wechatLoginSuccess(JSON.parse(", tail = "))";
    for (const Case& c : cases) {
        // Static and optional-returning; each reply below is valid JSON, so a script is expected
        // every time.
        const auto script = PVWeChatOAuth::loginSuccessScript(c.reply);
        ASSERT_TRUE(script) << c.reply;
        ASSERT_TRUE(script->starts_with(head) && script->ends_with(tail)) << *script;
        // The raw U+2028 and U+2029 bytes of the second case must appear escaped inside the
        // literal.
        EXPECT_EQ(script->find("\xe2\x80\xa8"), std::string::npos) << *script;
        EXPECT_EQ(script->find("\xe2\x80\xa9"), std::string::npos) << *script;
        // The text between head and tail is the JSON string literal; Python decodes it and writes
        // the decoded text back.
        const std::string literal = script->substr(head.size(), script->size() - head.size() - tail.size());
        EXPECT_EQ(parvela::test::runPython("import json, sys\n"
                                           "sys.stdout.buffer.write(json.loads(sys.stdin.buffer.read()).encode())\n",
                                           platform::Bytes(literal.begin(), literal.end())),
                  c.argument)
            << c.reply;
    }
}

TEST_F(PVWeChatOAuthTest, TheFetchesNeverHoldTheMainThread) {
    std::promise<void> mainThreadFree;
    // The token reply now waits for this promise, which is fulfilled only after handleOpenURL has
    // returned.
    api.holdTokenReply = mainThreadFree.get_future().share();
    const auto flow = start(scripts);
    // Had the token fetch run on the main thread, this call would not return before the
    // server gave up waiting, and the server would record that.
    WeChatBridge::handleOpenURL(*platform::Url::fromString(withState("wx0123456789abcdef://oauth?code=good")));
    mainThreadFree.set_value();
    WeChatBridge::reset();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return flow.expired(); }, 30));
    // True means the promise came while the token request was waiting at the server.
    EXPECT_TRUE(api.tokenReplyWasHeld);
    EXPECT_EQ(scripts->size(), 1u);
}

TEST_F(PVWeChatOAuthTest, OfTwoSignInsStartedBeforeWeChatAnswersOnlyTheLaterGoesOn) {
    auto firstScripts = std::make_shared<std::vector<std::string>>();
    const auto first = start(firstScripts);
    const auto second = start(scripts);
    // Starting the second flow replaces the bridge's callbacks, and nothing else holds the first
    // flow.
    EXPECT_TRUE(first.expired()) << "the first flow is let go when its callbacks are replaced";
    answer("wx0123456789abcdef://oauth?code=good", second);
    // Only the second flow's two requests reach the server.
    EXPECT_EQ(api.targets().size(), 2u);
    EXPECT_TRUE(firstScripts->empty());
    EXPECT_EQ(scripts->size(), 1u);
}

TEST_F(PVWeChatOAuthTest, AFailedAuthorisationIsLoggedAndSendsNothing) {
    platform::Log::Capture log;
    const auto flow = start(scripts);
    // withState("") gives "?state=S", and substr(7) drops "?state=", leaving the state itself.
    const platform::Value::Dictionary record{{"state", withState("").substr(7)}, {"result", "-4"}};
    // The failure record sits where the bridge reads it: a binary property list under "content",
    // keyed by the app id.
    platform::Pasteboard::general().setData(
        *platform::Value(platform::Value::Dictionary{{appId, record}}).toPropertyList(platform::Value::PlistFormat::Binary),
        "content");
    // This answer carries no code, so the flow reads the pasteboard record instead of asking the
    // API.
    answer("wx0123456789abcdef://platformId=wechat", flow);
    EXPECT_TRUE(log.contains("微信登录失败:\n"));
    EXPECT_TRUE(log.contains("weixin_auth"));
    EXPECT_TRUE(log.contains("    22"));
    EXPECT_TRUE(api.targets().empty());
    EXPECT_TRUE(scripts->empty());
}

TEST_F(PVWeChatOAuthTest, WithoutARegisteredIdNothingOpensAndTheFlowEndsAtOnce) {
    // With no id registered, the flow cannot open the auth request.
    WeChatBridge::reset();
    const auto flow = start(scripts);
    EXPECT_TRUE(opened.empty());
    // Nothing holds the flow, so it is already gone when start returns.
    EXPECT_TRUE(flow.expired());
}

TEST_F(PVWeChatOAuthTest, AnUnreachableApiEndsTheFlowSilently) {
    PVSettings settings = PVSettings::current();
    // Nothing listens on loopback port 1, so the token request is refused.
    settings.weChatAPIHost = "127.0.0.1:1";
    PVSettings::override(settings);
    answer("wx0123456789abcdef://oauth?code=good", start(scripts));
    // Not a valid host, so no request can be made at all; answer() still checks that the flow
    // ends.
    settings.weChatAPIHost = "bad host";
    PVSettings::override(settings);
    WeChatBridge::registerApp(appId);
    answer("wx0123456789abcdef://oauth?code=good", start(scripts));
    EXPECT_TRUE(scripts->empty());
}

} // namespace
