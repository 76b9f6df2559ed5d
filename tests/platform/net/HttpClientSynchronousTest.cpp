// The blocking fetch, and HTTPS trust through the client's setting.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <variant>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTrust.h"
#include "platform/net/UrlError.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace platform {
namespace {

using parvela::test::closedPortUrl;
using parvela::test::LoopbackCertificate;
using parvela::test::LoopbackServer;

// /hello answers 200 and /missing answers 404 with a body, so a non-success status can be shown
// coming back as a response.
void routes(httplib::Server& server) {
    server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hello", "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("not here", "text/plain");
    });
}

// A failed result gives "<error>", so a comparison fails visibly instead of reading a body that
// isn't there.
std::string bodyOf(const HttpResult& result) {
    return result ? std::string(result->body().begin(), result->body().end()) : "<error>";
}

// Gives 0 for a success and the error's code otherwise.
long errorCodeOf(const HttpResult& result) { return result ? 0 : result.error().code; }

TEST(HttpClientSynchronous, AnswersOnTheCallingThreadWithoutTurningTheMainRunLoop) {
    LoopbackServer server(routes);
    bool posted = false;
    // The flag is posted to the main loop before the fetch. It must still be unset afterwards, and
    // runDue then shows it was only waiting its turn.
    RunLoop::main().post([&] { posted = true; });

    const HttpResult result = HttpClient().sendSynchronously(UrlRequest::withString(server.url("/hello")));

    EXPECT_EQ(bodyOf(result), "hello");
    EXPECT_FALSE(posted) << "the wait ran main-loop work";
    RunLoop::main().runDue();
    EXPECT_TRUE(posted);
}

TEST(HttpClientSynchronous, HandsOnAResponseOfAnyStatus) {
    LoopbackServer server(routes);
    const HttpResult result = HttpClient().sendSynchronously(UrlRequest::withString(server.url("/missing")));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->statusCode(), 404);
    EXPECT_EQ(bodyOf(result), "not here");
}

TEST(HttpClientSynchronous, WorksFromAWorkerThreadWhileTheMainThreadWaitsForIt) {
    LoopbackServer server(routes);
    std::string body;
    bool done = false;
    // The blocking fetch runs on a background worker, while the main thread turns its loop until
    // the completion sets done.
    BackgroundQueue::shared().async<std::string>(
        [url = server.url("/hello")] { return bodyOf(HttpClient().sendSynchronously(UrlRequest::withString(url))); },
        [&](std::string fetched) {
            body = std::move(fetched);
            done = true;
        });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }));
    EXPECT_EQ(body, "hello");
}

TEST(HttpClientSynchronous, FailuresComeBackAsErrors) {
    struct Case {
        const char* what;
        std::string address;
        long code;
    };
    // The cases are a port nobody listens on, a file address refused as a bad URL, and an empty
    // address.
    const Case cases[] = {
        {"nothing listens", closedPortUrl(), UrlErrorCode::cannotConnectToHost},
        {"not http", "file:///etc/passwd", UrlErrorCode::badUrl},
        {"no address", "", UrlErrorCode::badUrl},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorCodeOf(HttpClient().sendSynchronously(UrlRequest::withString(c.address))), c.code) << c.what;
    }
}

// The client trusts a server only through its certificate setting; verification of the
// chain and of the name stays on whatever is set.
class HttpsTrust : public ::testing::Test {
protected:
    // The trust setting is set through a static call, so each test clears it at tear-down to keep
    // it out of later tests.
    void TearDown() override { HttpTrust::setAdditionalCertificateAuthorities(std::nullopt); }
};

TEST_F(HttpsTrust, AServerOfAnUnknownAuthorityIsRefused) {
    const LoopbackCertificate& certificate = LoopbackCertificate::ofThisProgram();
    LoopbackServer server(routes, certificate);
    // Without the setting, the server's certificate is not trusted and the handshake fails.
    EXPECT_EQ(errorCodeOf(HttpClient().sendSynchronously(UrlRequest::withString(server.url("/hello")))),
              UrlErrorCode::secureConnectionFailed);
}

TEST_F(HttpsTrust, TheSettingMakesItsAuthorityTrustedForEveryClient) {
    const LoopbackCertificate& certificate = LoopbackCertificate::ofThisProgram();
    LoopbackServer server(routes, certificate);
    HttpTrust::setAdditionalCertificateAuthorities(certificate.certificateFile);

    // The blocking and the asynchronous sends each use a fresh client, showing the setting applies
    // beyond any one client.
    EXPECT_EQ(bodyOf(HttpClient().sendSynchronously(UrlRequest::withString(server.url("/hello")))), "hello");

    std::optional<HttpResult> asynchronous;
    HttpClient().send(UrlRequest::withString(server.url("/hello")), [&](HttpResult result) { asynchronous = result; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return asynchronous.has_value(); }));
    EXPECT_EQ(bodyOf(*asynchronous), "hello");
}

TEST_F(HttpsTrust, ATrustedCertificateForAnotherNameIsStillRefused) {
    // This certificate names another host. Even with its authority trusted, the name check still
    // refuses the loopback server.
    LoopbackCertificate certificate(parvela::test::testFolder(), "DNS:weixin.example");
    LoopbackServer server(routes, certificate);
    HttpTrust::setAdditionalCertificateAuthorities(certificate.certificateFile);
    EXPECT_EQ(errorCodeOf(HttpClient().sendSynchronously(UrlRequest::withString(server.url("/hello")))),
              UrlErrorCode::secureConnectionFailed);
}

} // namespace
} // namespace platform
