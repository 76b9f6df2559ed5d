#include "platform/net/HttpClient.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlError.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TextPieces.h"

namespace platform {
namespace {

using parvela::test::closedPortUrl;
using parvela::test::LoopbackServer;
using parvela::test::ReceivedRequest;
using parvela::test::SilentListener;
using Fields = std::vector<std::pair<std::string, std::string>>;

using parvela::test::bytesOf;
std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

UrlRequest makeRequest(const std::string& url, const std::string& method = "GET", const Fields& fields = {},
                       std::string_view body = {}) {
    UrlRequest request = UrlRequest::withString(url);
    request.setHttpMethod(method);
    for (const auto& [name, value] : fields) request.setValueForHTTPHeaderField(value, name);
    request.setHttpBody(bytesOf(body));
    return request;
}

void serveRoutes(httplib::Server& server) {
    const auto echo = [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Reply", "one");
        response.set_header("X-Multi", "a");
        response.set_header("X-Multi", "b");
        response.set_content("hello", "text/plain; charset=utf-8");
    };
    server.Get("/echo", echo);
    server.Post("/echo", echo);
    server.Put("/echo", echo);
    server.Delete("/echo", echo);
    server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        if (response.status != 204) response.set_content("status " + std::string(request.matches[1]), "text/plain");
    });
    server.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Redirect", "yes");
        response.set_redirect("/echo");
    });
    server.Get("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop"); });
    server.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(64 * 1024, 'x'), "application/octet-stream");
    });
    server.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= 64 * 1024) {
                sink.done();
                return true;
            }
            const std::string chunk(4096, 'x');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    // Announces 100 bytes, sends 10 and closes the connection.
    server.Get("/cut", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(100, "application/octet-stream", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            return sink.write("0123456789", 10);
        });
    });
}

struct Delivery {
    int calls = 0;
    std::optional<HttpResult> result;
    bool sending = false;
    bool insideSend = false;
    bool offMainThread = false;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Sends with a client and a task handle that are both dropped at once: the request
    // lives on by itself. Waits on the main run loop for the outcome.
    HttpResult sendAndWait(const UrlRequest& request, HttpLimits limits = {}) {
        auto delivery = send(request, limits);
        EXPECT_TRUE(RunLoop::main().runUntil([&]() { return delivery->calls > 0; }, 20));
        EXPECT_EQ(delivery->calls, 1);
        EXPECT_FALSE(delivery->offMainThread);
        return delivery->result.value_or(HttpResult(Error()));
    }

    std::shared_ptr<Delivery> send(const UrlRequest& request, HttpLimits limits = {},
                                   std::shared_ptr<HttpTask>* keptTask = nullptr) {
        auto delivery = std::make_shared<Delivery>();
        delivery->sending = true;
        auto task = HttpClient(limits).send(request, [delivery](HttpResult result) {
            ++delivery->calls;
            delivery->result = std::move(result);
            delivery->insideSend = delivery->sending;
            delivery->offMainThread = !RunLoop::main().isMainThread();
        });
        delivery->sending = false;
        EXPECT_FALSE(delivery->insideSend);
        if (keptTask) *keptTask = task;
        return delivery;
    }

    LoopbackServer server{serveRoutes};
    SilentListener silent;
};

std::optional<std::string> headerIn(const ReceivedRequest& request, const std::string& name) {
    if (!request.headers.count(name)) return std::nullopt;
    return request.headers.find(name)->second;
}

struct RequestShape {
    const char* name;
    std::string method;
    std::string target;
    Fields fields;
    std::string body;
};

class HttpClientRequestShapeTest : public HttpClientTest, public ::testing::WithParamInterface<RequestShape> {};

TEST_P(HttpClientRequestShapeTest, ArrivesWithTheGivenFieldsAndBodyBytes) {
    const RequestShape& shape = GetParam();
    const HttpResult result = sendAndWait(makeRequest(server.url(shape.target), shape.method, shape.fields, shape.body));

    const HttpResponse* response = result ? &*result : nullptr;
    ASSERT_NE(response, nullptr) << result.error().description();
    EXPECT_EQ(response->statusCode(), 200);
    EXPECT_EQ(textOf(response->body()), "hello");

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    const ReceivedRequest& arrived = received.front();
    EXPECT_EQ(arrived.method, shape.method);
    EXPECT_EQ(arrived.target, shape.target);
    EXPECT_EQ(arrived.body, shape.body);
    bool namesContentType = false;
    for (const auto& [name, value] : shape.fields) {
        EXPECT_EQ(headerIn(arrived, name), value) << name;
        namesContentType = namesContentType || name == "Content-Type";
    }
    // Nothing the request did not ask for that would change how the body is read.
    if (!namesContentType) {
        EXPECT_EQ(headerIn(arrived, "Content-Type"), std::nullopt);
    }
    EXPECT_EQ(headerIn(arrived, "Expect"), std::nullopt);
    if (shape.method != "GET") {
        EXPECT_EQ(headerIn(arrived, "Content-Length"), std::to_string(shape.body.size()));
    }
}

const std::string binaryBody("\0\xff\r\n\x01 binary", 12);

INSTANTIATE_TEST_SUITE_P(
    Shapes, HttpClientRequestShapeTest,
    ::testing::Values(
        RequestShape{"GetWithQueryAndSecrets",
                     "GET",
                     "/echo?q=a%20b&n=1",
                     {{"Authorization", "Bearer secret-token"},
                      {"Accept-Language", "zh-Hans-CN;q=1, en-CN;q=0.9"},
                      {"User-Agent", "Parvela/1.0 (Desktop; iOS 12.0; Scale/1.00)"}},
                     ""},
        RequestShape{"PostForm",
                     "POST",
                     "/echo",
                     {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", "Bearer t"}},
                     "a=1&b=x%20y%26z"},
        RequestShape{"PostEmptyForm", "POST", "/echo", {{"Content-Type", "application/x-www-form-urlencoded"}}, ""},
        RequestShape{"PostBinaryWithoutContentType", "POST", "/echo", {}, binaryBody},
        RequestShape{"PostLargeBody", "POST", "/echo", {{"Content-Type", "text/plain"}}, std::string(300 * 1024, 'b')},
        RequestShape{"PutJson", "PUT", "/echo", {{"Content-Type", "application/json"}}, R"({"k":1})"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// One request after another reuses one connection and one curl handle: nothing of a
// request (its method, body or fields) may go with the next.
TEST_F(HttpClientTest, RequestsInTurnCarryNothingOfTheOneBefore) {
    const RequestShape turns[] = {
        {"PostWithField", "POST", "/echo", {{"Content-Type", "text/plain"}, {"X-Only-Here", "1"}}, "first body"},
        {"Get", "GET", "/echo", {}, ""},
        {"Head", "HEAD", "/echo", {}, ""},
        {"Delete", "DELETE", "/echo", {}, ""},
        {"Put", "PUT", "/echo", {{"Content-Type", "application/json"}}, R"({"k":1})"},
        {"GetAfterPut", "GET", "/echo", {}, ""},
        {"EmptyPost", "POST", "/echo", {}, ""},
        {"GetAfterEmptyPost", "GET", "/echo", {}, ""},
    };
    for (const auto& turn : turns) {
        const HttpResult result = sendAndWait(makeRequest(server.url(turn.target), turn.method, turn.fields, turn.body));
        ASSERT_TRUE(result.ok()) << turn.name << ": " << result.error().description();
        EXPECT_EQ(textOf(result->body()), turn.method == "HEAD" ? "" : "hello") << turn.name;
        const auto received = server.received();
        ASSERT_FALSE(received.empty());
        const ReceivedRequest& arrived = received.back();
        EXPECT_EQ(arrived.method, turn.method) << turn.name;
        EXPECT_EQ(arrived.body, turn.body) << turn.name;
        EXPECT_EQ(headerIn(arrived, "X-Only-Here"), turn.fields.size() > 1 ? std::optional<std::string>("1") : std::nullopt)
            << turn.name;
        const bool sendsBody = turn.method == "POST" || turn.method == "PUT";
        EXPECT_EQ(headerIn(arrived, "Content-Length").has_value(), sendsBody) << turn.name;
        if (turn.fields.empty()) {
            EXPECT_EQ(headerIn(arrived, "Content-Type"), std::nullopt) << turn.name;
        }
    }
    EXPECT_EQ(server.received().size(), std::size(turns));
}

TEST_F(HttpClientTest, AnyStatusIsAResponseWithItsBody) {
    for (const int status : {200, 201, 204, 302, 404, 500, 503}) {
        const HttpResult result = sendAndWait(makeRequest(server.url("/status/" + std::to_string(status))));
        const HttpResponse* response = result ? &*result : nullptr;
        ASSERT_NE(response, nullptr) << status;
        EXPECT_EQ(response->statusCode(), status);
        EXPECT_EQ(textOf(response->body()), status == 204 ? "" : "status " + std::to_string(status));
    }
}

TEST_F(HttpClientTest, RedirectIsFollowedAndTheFinalResponseDescribed) {
    const HttpResult result = sendAndWait(makeRequest(server.url("/redirect")));

    const HttpResponse* response = result ? &*result : nullptr;
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->statusCode(), 200);
    ASSERT_TRUE(response->url());
    EXPECT_EQ(response->url()->absoluteString(), server.url("/echo"));
    EXPECT_EQ(response->valueForHTTPHeaderField("x-REPLY"), "one");
    EXPECT_EQ(response->valueForHTTPHeaderField("X-Multi"), "a, b");
    EXPECT_EQ(response->valueForHTTPHeaderField("X-Redirect"), std::nullopt);
    EXPECT_EQ(response->mimeType(), "text/plain");
    EXPECT_EQ(response->textEncodingName(), "utf-8");
}

struct FailureCase {
    const char* name;
    std::function<UrlRequest(const LoopbackServer&, const SilentListener&)> request;
    HttpLimits limits;
    long code;
};

// Each failure on either clock: curl's deadlines are real time whichever clock the loop runs.
class HttpClientFailureTest : public HttpClientTest,
                              public ::testing::WithParamInterface<std::tuple<FailureCase, RunLoop::ClockKind>> {};

TEST_P(HttpClientFailureTest, FailsWithThePlatformCode) {
    const auto& [failure, clock] = GetParam();
    RunLoop::main().reset(clock);
    const HttpResult result = sendAndWait(failure.request(server, silent), failure.limits);

    const Error* error = result ? nullptr : &result.error();
    ASSERT_NE(error, nullptr) << "status " << result->statusCode();
    EXPECT_EQ(error->domain, ErrorDomain::url);
    EXPECT_EQ(error->code, failure.code);
    EXPECT_FALSE(error->localizedDescription.empty());
}

HttpLimits smallBodyLimit() {
    HttpLimits limits;
    limits.maximumBodySize = 1024;
    return limits;
}

HttpLimits fewRedirects() {
    HttpLimits limits;
    limits.maximumRedirects = 3;
    return limits;
}

std::string clockName(RunLoop::ClockKind clock) { return clock == RunLoop::ClockKind::Virtual ? "VirtualClock" : "RealClock"; }

INSTANTIATE_TEST_SUITE_P(
    Failures, HttpClientFailureTest,
    ::testing::Combine(::testing::Values(
        FailureCase{"NoUrl", [](auto&, auto&) { return UrlRequest(); }, {}, UrlErrorCode::badUrl},
        FailureCase{"NotHttp", [](auto&, auto&) { return makeRequest("ftp://127.0.0.1/file"); }, {}, UrlErrorCode::badUrl},
        FailureCase{"NoHost", [](auto&, auto&) { return makeRequest("file:///etc/hosts"); }, {}, UrlErrorCode::badUrl},
        FailureCase{"LineBreakInField",
                    [](auto& server, auto&) {
                        return makeRequest(server.url("/echo"), "GET", {{"X-Note", "a\r\nX-Injected: yes"}});
                    },
                    {},
                    UrlErrorCode::badUrl},
        FailureCase{"ClosedPort", [](auto&, auto&) { return makeRequest(closedPortUrl()); }, {}, UrlErrorCode::cannotConnectToHost},
        FailureCase{"SilentServer",
                    [](auto&, auto& silent) {
                        UrlRequest request = makeRequest(silent.url());
                        request.setTimeoutInterval(0.3);
                        return request;
                    },
                    {},
                    UrlErrorCode::timedOut},
        FailureCase{"RedirectLoop", [](auto& server, auto&) { return makeRequest(server.url("/loop")); }, fewRedirects(),
                    UrlErrorCode::httpTooManyRedirects},
        FailureCase{"ConnectionCut", [](auto& server, auto&) { return makeRequest(server.url("/cut")); }, {},
                    UrlErrorCode::networkConnectionLost},
        FailureCase{"AnnouncedBodyOverLimit", [](auto& server, auto&) { return makeRequest(server.url("/huge")); },
                    smallBodyLimit(), UrlErrorCode::dataLengthExceedsMaximum},
        FailureCase{"StreamedBodyOverLimit", [](auto& server, auto&) { return makeRequest(server.url("/huge-chunked")); },
                    smallBodyLimit(), UrlErrorCode::dataLengthExceedsMaximum}),
        ::testing::Values(RunLoop::ClockKind::Virtual, RunLoop::ClockKind::Real)),
    [](const auto& testCase) {
        return std::string(std::get<0>(testCase.param).name) + "_" + clockName(std::get<1>(testCase.param));
    });

TEST_F(HttpClientTest, IdleTimeOutIsRealTimeThatTheVirtualClockNeitherHurriesNorHolds) {
    UrlRequest request = makeRequest(silent.url());
    request.setTimeoutInterval(0.3);
    auto delivery = send(request);
    const auto started = std::chrono::steady_clock::now();
    RunLoop::main().advance(3600);
    EXPECT_EQ(delivery->calls, 0);

    ASSERT_TRUE(RunLoop::main().runUntil([&]() { return delivery->calls > 0; }, 20));
    // Not hurried: a lower bound on real time, which a loaded machine only makes longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    ASSERT_FALSE(delivery->result->ok());
    EXPECT_EQ(delivery->result->error().code, UrlErrorCode::timedOut);
}

class HttpClientOnEitherClockTest : public HttpClientTest, public ::testing::WithParamInterface<RunLoop::ClockKind> {
protected:
    void SetUp() override { RunLoop::main().reset(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Clocks, HttpClientOnEitherClockTest,
                         ::testing::Values(RunLoop::ClockKind::Virtual, RunLoop::ClockKind::Real),
                         [](const auto& testCase) { return clockName(testCase.param); });

TEST_P(HttpClientOnEitherClockTest, CancelCompletesOnceWithCancelled) {
    std::shared_ptr<HttpTask> task;
    auto delivery = send(makeRequest(silent.url()), {}, &task);
    task->cancel();
    task->cancel();
    EXPECT_EQ(delivery->calls, 0); // posted, not called from inside cancel()

    ASSERT_TRUE(RunLoop::main().runUntil([&]() { return delivery->calls > 0; }));
    // A later round trip brings nothing more for the first.
    sendAndWait(makeRequest(server.url("/echo")));

    EXPECT_EQ(delivery->calls, 1);
    ASSERT_FALSE(delivery->result->ok());
    EXPECT_EQ(delivery->result->error().code, UrlErrorCode::cancelled);
    EXPECT_FALSE(delivery->offMainThread);
}

TEST_P(HttpClientOnEitherClockTest, CancelAfterCompletionChangesNothing) {
    std::shared_ptr<HttpTask> task;
    auto delivery = send(makeRequest(server.url("/echo")), {}, &task);
    ASSERT_TRUE(RunLoop::main().runUntil([&]() { return delivery->calls > 0; }));

    task->cancel();
    RunLoop::main().runDue();

    EXPECT_EQ(delivery->calls, 1);
    EXPECT_TRUE(delivery->result->ok());
}

// From a worker thread a request is started on the main run loop and its outcome comes
// there once; one cancelled there before the loop took it never goes out.
TEST_P(HttpClientOnEitherClockTest, SendAndCancelFromAnotherThreadComeToTheMainRunLoop) {
    auto answered = std::make_shared<Delivery>();
    auto cancelled = std::make_shared<Delivery>();
    std::thread worker([&] {
        const HttpClient client;
        client.send(makeRequest(server.url("/echo")), [answered](HttpResult result) {
            ++answered->calls;
            answered->result = std::move(result);
            answered->offMainThread = !RunLoop::main().isMainThread();
        });
        auto task = client.send(makeRequest(silent.url()), [cancelled](HttpResult result) {
            ++cancelled->calls;
            cancelled->result = std::move(result);
            cancelled->offMainThread = !RunLoop::main().isMainThread();
        });
        task->cancel();
    });
    worker.join();
    ASSERT_TRUE(RunLoop::main().runUntil([&]() { return answered->calls > 0 && cancelled->calls > 0; }));
    RunLoop::main().runOnce(0.05);

    EXPECT_EQ(answered->calls, 1);
    ASSERT_TRUE(answered->result->ok());
    EXPECT_EQ((*answered->result)->statusCode(), 200);
    EXPECT_EQ(cancelled->calls, 1);
    EXPECT_EQ(cancelled->result->error().code, UrlErrorCode::cancelled);
    EXPECT_FALSE(answered->offMainThread || cancelled->offMainThread);
    EXPECT_EQ(RunLoop::main().ioWatchCount(), 0u);
}

std::size_t entriesIn(const char* folder) {
    std::size_t count = 0;
    DIR* entries = ::opendir(folder);
    while (dirent* entry = ::readdir(entries)) count += entry->d_name[0] != '.';
    ::closedir(entries);
    return count;
}

std::size_t threadCount() { return entriesIn("/proc/self/task"); }

// Connections of this machine open towards the port of `url` on 127.0.0.1, as the kernel
// lists them: a socket the client closed is no longer established.
int openConnectionsTo(const std::string& url) {
    const auto portStart = url.rfind(':') + 1;
    const int port = std::stoi(url.substr(portStart));
    char remote[32];
    std::snprintf(remote, sizeof remote, "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    int count = 0;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, peer, state;
        fields >> slot >> local >> peer >> state;
        count += peer == remote && state == "01"; // 01: established
    }
    return count;
}

TEST_P(HttpClientOnEitherClockTest, ManyRequestsInFlightTakeNoThreadAndLeaveNothingBehindOnceCancelled) {
    constexpr int requestCount = 40;
    auto& loop = RunLoop::main();
    sendAndWait(makeRequest(server.url("/echo"))); // the server's threads and curl's own exist from here on
    const std::size_t threadsBefore = threadCount();
    const std::size_t watchesBefore = loop.ioWatchCount();

    std::vector<std::shared_ptr<HttpTask>> tasks(requestCount);
    std::vector<std::shared_ptr<Delivery>> deliveries;
    for (auto& task : tasks) deliveries.push_back(send(makeRequest(silent.url()), {}, &task));
    // The connections are made as the loop turns.
    int accepted = 0;
    ASSERT_TRUE(loop.runUntil([&]() {
        accepted += silent.acceptConnections(requestCount - accepted, 0.01);
        return accepted == requestCount;
    }));
    EXPECT_EQ(threadCount(), threadsBefore);
    EXPECT_EQ(loop.ioWatchCount(), watchesBefore + requestCount);
    EXPECT_EQ(openConnectionsTo(silent.url()), requestCount);

    for (auto& task : tasks) task->cancel();
    ASSERT_TRUE(loop.runUntil([&]() {
        return std::all_of(deliveries.begin(), deliveries.end(), [](const auto& delivery) { return delivery->calls == 1; });
    }));
    for (const auto& delivery : deliveries) EXPECT_EQ(delivery->result->error().code, UrlErrorCode::cancelled);
    // The client's sockets are closed and unwatched; the listener keeps its ends open.
    EXPECT_EQ(loop.ioWatchCount(), watchesBefore);
    EXPECT_EQ(openConnectionsTo(silent.url()), 0);
}

TEST_P(HttpClientOnEitherClockTest, RequestsAtOnceEachGetTheirOwnReply) {
    // Within the loopback server's listen backlog: more would wait for the kernel's
    // second try at a connection, a second later.
    constexpr int requestCount = 5;
    std::vector<std::shared_ptr<Delivery>> deliveries;
    for (int i = 0; i < requestCount; ++i) {
        deliveries.push_back(send(makeRequest(server.url("/status/" + std::to_string(200 + i)))));
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&]() {
        return std::all_of(deliveries.begin(), deliveries.end(), [](const auto& delivery) { return delivery->calls > 0; });
    }, 20));
    for (int i = 0; i < requestCount; ++i) {
        const auto& delivery = *deliveries[static_cast<std::size_t>(i)];
        EXPECT_EQ(delivery.calls, 1);
        ASSERT_TRUE(delivery.result->ok()) << i;
        EXPECT_EQ(delivery.result->value().statusCode(), 200 + i);
    }
}

} // namespace
} // namespace platform
