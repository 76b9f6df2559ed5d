#include "core/PVNet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include "core/PVLogin.h"
#include "core/Settings.h"
#include "core/categories/MutableURLRequestHTTPMethod.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/testing/InMemoryKeychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/testing/ControlledReachabilitySource.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using parvela::test::LoopbackServer;
using platform::Bytes;
using platform::Value;

namespace {

void apiRoutes(httplib::Server& server) {
    auto reply = [](const char* body, const char* type, int status = 200) {
        return [=](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            response.set_content(body, type);
        };
    };
    server.Get("/users/info.json", reply(R"({"id":7})", "application/json"));
    server.Get("/apps/ios/check_version", reply("{}", "text/javascript"));
    server.Post("/devices/ios", reply("", "text/plain"));
    server.Get("/empty", reply("", "text/plain"));
    server.Get("/plain", reply("hello", "text/plain"));
    server.Get("/page", reply("<p>not json</p>", "text/html; charset=utf-8"));
    server.Get("/broken", reply(R"({"error":1})", "application/json", 500));
    server.Get("/a b", reply("{}", "application/json"));
    static const std::string deep =
        R"({"id":7,"text":"a","deep":)" + std::string(400, '[') + '"' + std::string(40000, 'x') + '"' +
        std::string(400, ']') + R"(,"more":{"id":8}})";
    server.Get("/deep", reply(deep.c_str(), "application/json"));
    server.Get("/small", reply(R"({"id":7,"deep":[[[]]]})", "application/json"));
    server.Get("/list", reply("[1,2]", "application/json"));
}

// What one request ended in: the judged reply as JSON, "no reply" when it came to none.
struct Outcome {
    std::optional<std::string> body;
    std::optional<platform::Error> error;
    int calls = 0;
};

Outcome send(const std::string& address, std::optional<Value::Dictionary> parameters, int method) {
    Outcome outcome;
    PVNet::shareNetWork().requestJSONDataWithPath(
        address, parameters, method,
        [&](const std::optional<Value>& reply) {
            outcome.body = reply ? reply->toJson().valueOr("(not JSON)") : "no reply";
            ++outcome.calls;
        },
        [&](const platform::Error& error) {
            outcome.error = error;
            ++outcome.calls;
        });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return outcome.calls > 0; }));
    platform::RunLoop::main().runDue();
    return outcome;
}

class PVNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        EXPECT_TRUE(platform::Keychain::current().setText("tok123", PVKeychainService(), PVLogin::tokenAccount).ok());
    }
    LoopbackServer server{apiRoutes};
};

} // namespace

TEST_F(PVNetTest, GetWithoutParametersGoesUnchangedWithTheHeaderFields) {
    platform::Log::Capture log;
    auto outcome = send(server.url("/users/info.json"), std::nullopt, PVNet::methodGET);
    EXPECT_EQ(outcome.body, R"({"id":7})");
    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].target, "/users/info.json");
    EXPECT_EQ(received[0].headers.find("Authorization")->second, "Bearer tok123");
    EXPECT_NE(received[0].headers.find("Accept-Language"), received[0].headers.end());
    EXPECT_NE(received[0].headers.find("User-Agent")->second.find("/1.0 ("), std::string::npos);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "requestJSONDataWithPath : 请求的URL：" + server.url("/users/info.json") + ",参数：(null)");
    EXPECT_FALSE(log.contains("tok123"));
}

TEST_F(PVNetTest, GetParametersAreSortedEscapedAndJoinedToAnExistingQuery) {
    send(server.url("/apps/ios/check_version?x=1"), Value::Dictionary{{"version", "1.0"}, {"a b", "c&d"}, {"n", 2}},
         PVNet::methodGET);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].target, "/apps/ios/check_version?x=1&a%20b=c%26d&n=2&version=1.0");
}

TEST_F(PVNetTest, PostSendsAFormBodyAndIsNotLogged) {
    platform::Log::Capture log;
    send(server.url("/devices/ios"), Value::Dictionary{{"user_id", ""}, {"token", "0a1b2c3d 4e5f6071"}},
         PVNet::methodPOST);
    send(server.url("/devices/ios"), std::nullopt, PVNet::methodPOST);
    auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, "token=0a1b2c3d%204e5f6071&user_id=");
    EXPECT_EQ(received[0].headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
    EXPECT_EQ(received[1].body, "");
    EXPECT_EQ(received[1].headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PVNetTest, RepliesAreJudgedByStatusAndContentType) {
    struct Case {
        const char* path;
        std::optional<std::string> body;
        long errorCode;
    };
    const Case cases[] = {
        {"/empty", "no reply", 0},
        {"/page", "no reply", 0},
        {"/plain", std::nullopt, -1016},
        {"/broken", std::nullopt, -1011},
        {"/missing", std::nullopt, -1011},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto outcome = send(server.url(c.path), std::nullopt, PVNet::methodGET);
        EXPECT_EQ(outcome.calls, 1);
        if (c.body) {
            EXPECT_EQ(outcome.body, *c.body);
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, c.errorCode);
        }
    }
}

// Parsed and judged before the main thread sees it (a large reply on a worker): the main
// thread gets only the members callers read.
TEST_F(PVNetTest, TheMainThreadGetsTheReplysTopLevelTextAndNumbersOnly) {
    struct Case {
        const char* path;
        const char* judged;
    };
    for (const Case& c : {Case{"/deep", R"({"id":7,"text":"a"})"}, Case{"/small", R"({"id":7})"},
                          Case{"/list", "no reply"}}) {
        SCOPED_TRACE(c.path);
        auto outcome = send(server.url(c.path), std::nullopt, PVNet::methodGET);
        EXPECT_EQ(outcome.body, c.judged);
    }
}

TEST_F(PVNetTest, AnUnknownMethodSendsNothingLogsNothingAndCallsNeitherBlock) {
    platform::Log::Capture log;
    bool called = false;
    PVNet::shareNetWork().requestJSONDataWithPath(
        server.url("/users/info.json"), std::nullopt, 2, [&](const std::optional<Value>&) { called = true; },
        [&](const platform::Error&) { called = true; });
    send(server.url("/empty"), std::nullopt, PVNet::methodGET);
    EXPECT_FALSE(called);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].target, "/empty");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(PVNetTest, BlanksInTheAddressAreEscapedAndWithoutATokenNoAuthorizationIsSent) {
    platform::Keychain::install(std::make_shared<platform::InMemoryKeychain>());
    auto outcome = send(server.url("/a b"), std::nullopt, PVNet::methodGET);
    EXPECT_TRUE(outcome.body);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].target, "/a%20b");
    EXPECT_EQ(server.received()[0].headers.count("Authorization"), 0u);
}

// The managers of successive requests share their header fields while what those come
// from stays the same: a token stored, replaced or gone and other languages go with the
// very next request.
TEST_F(PVNetTest, EachRequestCarriesTheTokenAndLanguagesOfItsMoment) {
    struct Step {
        std::optional<std::string> token;
        const char* languages;
        std::optional<std::string> authorization;
        const char* acceptLanguage;
    };
    const Step steps[] = {
        {"first", "fr_FR", "Bearer first", "fr-FR;q=1"},
        {"first", "fr_FR", "Bearer first", "fr-FR;q=1"},
        {"second", "fr_FR", "Bearer second", "fr-FR;q=1"},
        {"second", "de_DE:fr_FR", "Bearer second", "de-DE;q=1, fr-FR;q=0.9"},
        {std::nullopt, "de_DE:fr_FR", std::nullopt, "de-DE;q=1, fr-FR;q=0.9"},
        {"first", "fr_FR", "Bearer first", "fr-FR;q=1"},
    };
    const char* saved = std::getenv("LANGUAGE");
    const std::optional<std::string> savedLanguages = saved ? std::optional<std::string>(saved) : std::nullopt;
    for (const auto& step : steps) {
        if (step.token) {
            ASSERT_TRUE(platform::Keychain::current().setText(*step.token, PVKeychainService(), PVLogin::tokenAccount).ok());
        } else {
            platform::Keychain::install(std::make_shared<platform::InMemoryKeychain>()); // nothing stored
        }
        ::setenv("LANGUAGE", step.languages, 1);
        send(server.url("/users/info.json"), std::nullopt, PVNet::methodGET);
        const auto headers = server.received().back().headers;
        SCOPED_TRACE(step.token.value_or("(no token)") + " " + step.languages);
        auto authorization = headers.find("Authorization");
        EXPECT_EQ(authorization == headers.end() ? std::nullopt : std::optional<std::string>(authorization->second),
                  step.authorization);
        EXPECT_EQ(headers.find("Accept-Language")->second, step.acceptLanguage);
    }
    if (savedLanguages) {
        ::setenv("LANGUAGE", savedLanguages->c_str(), 1);
    } else {
        ::unsetenv("LANGUAGE");
    }
}

TEST(PVNetReachability, TheNewestSplitAloneRunsAtEveryReportAndRequest) {
    auto& loop = platform::RunLoop::main();
    std::string seen;
    PVNet::shareNetWork().networkStatusWithnetworkStatusNotReachable([&] { seen += "1-off "; }, [&] { seen += "1-on "; });
    PVNet::shareNetWork().networkStatusWithnetworkStatusNotReachable([&] { seen += "2-off "; }, [&] { seen += "2-on "; });
    loop.runUntil([&] { return !seen.empty(); });
    loop.runDue();
    EXPECT_EQ(seen, "2-on ");

    seen.clear();
    parvela::test::reachability().setStatus(platform::ReachabilityStatus::NotReachable);
    loop.runUntil([&] { return !seen.empty(); });
    EXPECT_EQ(seen, "2-off ");

    // Every request restarts the monitor, which reports the current status again.
    seen.clear();
    PVNet::shareNetWork().manager();
    loop.runUntil([&] { return !seen.empty(); });
    EXPECT_EQ(seen, "2-off ");
}

TEST(MutableURLRequestHTTPMethod, ResentRequestKeepsOnlyAPostsMethodAndBody) {
    struct Case {
        const char* method;
        const char* expectedMethod;
        bool keepsBody;
    };
    for (const Case& c : {Case{"POST", "POST", true}, Case{"GET", "GET", false}, Case{"post", "GET", false}}) {
        SCOPED_TRACE(c.method);
        auto old = platform::UrlRequest::withString("https://s/logout");
        old.setHttpMethod(c.method);
        old.setHttpBody(Bytes{'a', '=', '1'});
        old.setValueForHTTPHeaderField("x", "X-Old");
        std::optional<platform::UrlRequest> resent;
        MutableURLRequestHTTPMethod::HTTPPOSTMethodWithRequest(old, "https://s/users/sign_out",
                                                               [&](platform::UrlRequest r) { resent = r; });
        ASSERT_TRUE(resent);
        EXPECT_EQ(resent->absoluteString(), "https://s/users/sign_out");
        EXPECT_EQ(resent->httpMethod(), c.expectedMethod);
        EXPECT_EQ(resent->httpBody().empty(), !c.keepsBody);
        EXPECT_TRUE(resent->allHTTPHeaderFields().empty());
    }
}
