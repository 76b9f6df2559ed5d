// Replies a broken or hostile server can give, each with the outcome the HTTP client owes
// its caller: the platform's error code, or the body handed on.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequestManager.h"
#include "platform/net/UrlError.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TextPieces.h"

namespace platform {
namespace {

using parvela::test::ScriptedServer;
using Piece = ScriptedServer::Piece;

using parvela::test::repeated;

// Completes a head that lacks its end. It appends a Content-Length matching the body, the blank
// line, then the body, so body "{}" adds "Content-Length: 2\r\n\r\n{}".
std::string reply(const std::string& head, const std::string& body) {
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A 200 head with a JSON type, which success needs: the UnacceptableType case shows text/plain
// failing.
const std::string okHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";

// pieces are sent in order by the scripted server. limits stay at their defaults unless a case
// sets them.
struct HostileCase {
    const char* name;
    std::vector<Piece> pieces;
    long expectedCode; // 0: success
    HttpLimits limits = {};
};

// Google Test prints a parameter through PrintTo, so a failure shows the case name instead of raw
// bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

// On either clock: the time-outs are curl's and real, whichever clock the loop runs.
class HostileServerTest : public ::testing::TestWithParam<std::tuple<HostileCase, RunLoop::ClockKind>> {};

TEST_P(HostileServerTest, EachReplyComesToItsOutcome) {
    const auto& [c, clock] = GetParam();
    // The main loop is set to this case's clock before the server or the request puts anything on
    // it.
    RunLoop::main().reset(clock);
    ScriptedServer server(c.pieces);
    HttpRequestManager manager;
    manager.setLimits(c.limits);
    // The code stays empty until one of the callbacks runs, so success (0) is told apart from no
    // answer at all.
    std::optional<long> code;
    bool done = false;
    manager.GET(server.url("/api"), std::nullopt,
                [&](const Bytes&) {
                    code = 0;
                    done = true;
                },
                [&](const Error& error) {
                    code = error.code;
                    done = true;
                });
    // Turns the main loop until a callback has run, bounded by 20. A failure here means neither
    // callback came.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 20));
    EXPECT_EQ(code, c.expectedCode);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HostileServerTest,
    ::testing::Combine(::testing::Values(
        HostileCase{"Good", {{reply(okHead, "{}")}}, 0},
        HostileCase{"Garbage", {{"hello there\r\n\r\n"}}, UrlErrorCode::badServerResponse},
        HostileCase{"BinaryGarbage", {{std::string("\x00\xff\x13\x37\r\n\r\n", 8)}}, UrlErrorCode::badServerResponse},
        HostileCase{"NoStatus", {{"HTTP/1.1\r\nContent-Length: 0\r\n\r\n"}}, UrlErrorCode::badServerResponse},
        HostileCase{"StatusNotANumber", {{"HTTP/1.1 abc OK\r\nContent-Length: 0\r\n\r\n"}}, UrlErrorCode::badServerResponse},
        HostileCase{"NothingAtAll", {{""}}, UrlErrorCode::networkConnectionLost},
        HostileCase{"OverlongHeaderLine", {{reply(okHead + "X-Long: " + std::string(200 * 1024, 'a') + "\r\n", "{}")}},
                    UrlErrorCode::badServerResponse},
        HostileCase{"HeaderLineJustOverOurBound", {{reply(okHead + "X-Long: " + std::string(20 * 1024, 'a') + "\r\n", "{}")}},
                    UrlErrorCode::badServerResponse},
        HostileCase{"TooManyHeaders", {{reply(okHead + repeated("X-Many: 1\r\n", 5000), "{}")}},
                    UrlErrorCode::badServerResponse},
        HostileCase{"ConflictingContentLengths",
                    {{okHead + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}"}},
                    UrlErrorCode::badServerResponse},
        // A reply has one head: a line starting "HTTP/" inside it is no new status line.
        HostileCase{"StatusLikeFieldBetweenConflictingLengths",
                    {{okHead + "Content-Length: 8\r\nHTTP/1.1: x\r\nContent-Length: 3\r\n\r\n{}x"}},
                    UrlErrorCode::badServerResponse},
        HostileCase{"StatusLikeFieldDoesNotResetTheLineBound",
                    {{reply(okHead + repeated("X-Many: 1\r\n", 200) + "HTTP/1.1: x\r\n" +
                                repeated("X-Many: 1\r\n", 200),
                            "{}")}},
                    UrlErrorCode::badServerResponse},
        HostileCase{"InterimHeadsShareTheLineBound",
                    {{repeated("HTTP/1.1 100 Continue\r\nX-Many: 1\r\n\r\n", 200) + reply(okHead, "{}")}},
                    UrlErrorCode::badServerResponse},
        HostileCase{"InterimHeadThenTheReply", {{"HTTP/1.1 100 Continue\r\n\r\n" + reply(okHead, "{}")}}, 0},
        // The interim head's length is not the reply's.
        HostileCase{"InterimHeadWithItsOwnLength",
                    {{"HTTP/1.1 103 Early Hints\r\nContent-Length: 9\r\n\r\n" + reply(okHead, "{}")}}, 0},
        HostileCase{"RepeatedEqualContentLengths", {{okHead + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}"}}, 0},
        HostileCase{"BodyCutShort", {{okHead + "Content-Length: 100\r\n\r\n{}"}}, UrlErrorCode::networkConnectionLost},
        HostileCase{"ServerError", {{reply("HTTP/1.1 500 Oops\r\nContent-Type: application/json\r\n", "{}")}},
                    UrlErrorCode::badServerResponse},
        HostileCase{"UnacceptableType", {{reply("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n", "x")}},
                    UrlErrorCode::cannotDecodeContentData},
        HostileCase{"BodyOverTheLimit", {{reply(okHead, std::string(4096, ' '))}}, UrlErrorCode::dataLengthExceedsMaximum,
                    HttpLimits{.maximumBodySize = 1024}},
        // curl reports a broken chunk as a failed receive.
        HostileCase{"BrokenChunks", {{okHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n"}},
                    UrlErrorCode::networkConnectionLost},
        HostileCase{"BrokenCompression", {{reply(okHead + "Content-Encoding: gzip\r\n", "not gzip")}},
                    UrlErrorCode::badServerResponse},
        // Each byte comes within the idle time-out, so only the overall deadline ends it.
        HostileCase{"SlowDrip",
                    [] {
                        // After the head, each of 100 pieces sends one byte, spaced by the 0.05
                        // second field. That is five seconds in all, ten times the 0.5-second
                        // deadline.
                        std::vector<Piece> pieces{{okHead + "Content-Length: 100\r\n\r\n"}};
                        for (int i = 0; i < 100; ++i) pieces.push_back({"x", 0.05});
                        return pieces;
                    }(),
                    UrlErrorCode::timedOut, HttpLimits{.deadlineSeconds = 0.5}}),
        ::testing::Values(RunLoop::ClockKind::Virtual, RunLoop::ClockKind::Real)),
    [](const auto& testCase) {
        // Joining the case name with the clock gives each case-and-clock pair its own test name.
        const bool isVirtual = std::get<1>(testCase.param) == RunLoop::ClockKind::Virtual;
        return std::string(std::get<0>(testCase.param).name) + (isVirtual ? "_VirtualClock" : "_RealClock");
    });

} // namespace
} // namespace platform
