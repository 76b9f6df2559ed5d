// Hostile replies handed straight to the server calls' reply handlers, as the HTTP client
// would hand them on after judging: nothing crashes, nothing stale is shown or announced,
// and a value the settings store cannot keep makes the reply a bad one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/PVAlertShow.h"
#include "core/PVNet.h"
#include "core/PVNetWorkManager.h"
#include "platform/components/PushClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/net/UrlError.h"
#include "platform/ui/controllers/Window.h"
#include "tests/support/AlertCards.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TextPieces.h"

using platform::Value;

namespace {

using parvela::test::bytesOf;

class ServerReplyTest : public ::testing::Test {
protected:
    void SetUp() override { showWindow(); }
    void TearDown() override { platform::Application::shared().reset(); }

    void showWindow() {
        platform::Application::shared().reset();
        window = std::make_shared<platform::Window>(platform::Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
    }
    static void store(const std::string& key, std::optional<Value> value) {
        platform::UserDefaults::standard().setObject(std::move(value), key);
    }
    static std::optional<Value> stored(const std::string& key) {
        return platform::UserDefaults::standard().objectForKey(key);
    }
    // The shown update alert's message, or nullopt when no alert is shown.
    std::optional<std::string> shownMessage() {
        platform::RunLoop::main().advance(0.3);
        auto card = parvela::test::topAlertCard(*window);
        if (!card) return std::nullopt;
        return card->messageLabel().text().value_or("");
    }

    std::shared_ptr<platform::Window> window;
};

TEST_F(ServerReplyTest, VersionRepliesThatCannotBeHonouredShowNothingAndKeepTheStoredValues) {
    struct Case {
        const char* name;
        const char* storedVersion;
        std::string reply;
    };
    const Case cases[] = {
        // The stored version reads below 0, and the reply announces nothing.
        {"no latest, stored below zero", "-1", "{}"},
        {"not JSON, stored below zero", "-1", "<html>"},
        {"not an object, stored below zero", "-1", "[1]"},
        {"empty body, stored below zero", "-1", ""},
        // A message that cannot be stored: the previous one must not be shown.
        {"message with NUL", "1.0", R"({"latest":"2.0","must_update":0,"text":"a%00b"})"},
        {"forced, message with NUL", "1.0", R"({"latest":"2.0","must_update":1,"text":"%00"})"},
        // A version that cannot be stored would bring the optional alert back at every check.
        {"latest with NUL", "1.0", "{\"latest\":\"2.0\\u0000\",\"must_update\":0,\"text\":\"new\"}"},
        {"store link with NUL", "1.0", "{\"latest\":\"2.0\",\"text\":\"new\",\"download_url\":\"a\\u0000://b\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showWindow();
        store("compareVersion", Value(c.storedVersion));
        store("alertMessage", Value("previous message"));
        for (int check = 0; check < 2; ++check) {
            std::make_shared<PVNetWorkManager>()->versionReply(bytesOf(c.reply));
            EXPECT_EQ(shownMessage(), std::nullopt) << "check " << check;
        }
        EXPECT_EQ(stored("compareVersion"), Value(c.storedVersion));
        EXPECT_EQ(stored("alertMessage"), Value("previous message"));
    }
}

TEST_F(ServerReplyTest, HugeNumbersAreReadClampedAndHugeMessagesShownCut) {
    store("compareVersion", Value("1.0"));
    std::string message(3 * 1024 * 1024, 'm');
    std::string reply = R"({"latest":1e300,"must_update":-1e300,"text":")" + message + "\"}";
    std::make_shared<PVNetWorkManager>()->versionReply(bytesOf(reply));
    auto shown = shownMessage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), PVAlertShow::maxMessageLength + 3);
    EXPECT_TRUE(shown->ends_with("..."));
    EXPECT_EQ(stored("compareVersion"), Value("1.0")) << "forced: the stored version stays";
}

TEST_F(ServerReplyTest, AUserIdentifierThatCannotBeStoredIsNeitherAliasNorRegistered) {
    auto push = std::make_shared<platform::LocalPushClient>();
    platform::PushClient::install(push);
    store("userIdentifier", Value(5));
    store("deviceToken", Value(platform::Bytes{1, 2, 3, 4}));
    platform::Log::Capture log;
    PVNetWorkManager::userInfoReply(bytesOf("{\"id\":\"7\\u0000\"}"));
    EXPECT_EQ(stored("userIdentifier"), Value(5));
    EXPECT_TRUE(push->aliasRequests().empty());
    EXPECT_FALSE(log.contains("推送标识")) << "no device registration";
    EXPECT_TRUE(log.contains("bad server response"));
}

} // namespace

namespace {

std::string jsonReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string filled(const std::string& head, const std::string& piece, const std::string& tail, size_t size) {
    std::string text = head;
    while (text.size() + piece.size() + tail.size() < size) text += piece;
    return text + tail;
}

// Sanitizer builds run everything several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kSlowdown = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kSlowdown = 10;
#else
constexpr double kSlowdown = 1;
#endif
#else
constexpr double kSlowdown = 1;
#endif

} // namespace

// The largest replies the API accepts, through the HTTP client, PVNet's judging and both
// reply handlers: a timer on the (real-clock) run loop sees no gap longer than 1 s. On a
// quiet machine the longest gap stays under 50 ms (the timer's 5 ms beat; the largest reply
// is read in about a millisecond), and work that holds the thread over a reply of this
// size (reading it again per key, copying it per piece) freezes the window for seconds:
// the bound is 20 times above the quiet gap, so that only such a freeze fails it, never a
// loaded machine.
TEST_F(ServerReplyTest, NoReplyWithinTheSizeBoundHoldsTheMainThread) {
    const size_t bound = PVNet::maximumReplySize;
    struct Case {
        const char* name;
        std::string body;
        bool accepted;
    };
    // What is measured is the reply's work: the settings store's flushes to disk (each
    // save waits for one, as it must) go to memory where the machine has it.
    std::filesystem::path memoryFolder = "/dev/shm";
    std::optional<std::filesystem::path> storeInMemory;
    if (std::filesystem::is_directory(memoryFolder) && ::access(memoryFolder.c_str(), W_OK) == 0) {
        storeInMemory = memoryFolder / ("parvela-test-" + std::to_string(::getpid())) / "defaults.plist";
        platform::UserDefaults::resetStandard(*storeInMemory);
    }
    // Fonts load at the first alert of the process: a start-up cost, not a reply's.
    store("alertMessage", Value("新 ok"));
    std::make_shared<PVAlertShow>()->shouldUpdateVersionAlert();
    platform::RunLoop::main().advance(0.3);
    const Case cases[] = {
        {"long message", filled(R"({"id":7,"latest":"9.0","must_update":0,"text":")", "%E6%96%B0", "\"}", bound), true},
        {"many numbers", filled(R"({"id":7,"latest":[)", "1,", "1]}", bound), true},
        {"many keys", filled(R"({"id":7,)", "\"k" + std::string(8, 'x') + "\":{},", "\"z\":0}", bound), true},
        {"deep", std::string(R"({"id":7,"x":)") + std::string(500, '[') + std::string(500, ']') + "}", true},
        {"over the bound", filled(R"({"id":7,"text":")", "x", "\"}", bound + 100), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showWindow();
        store("compareVersion", Value("1.0"));
        parvela::test::ScriptedServer server({{jsonReply(c.body)}});
        platform::RunLoop::main().reset(platform::RunLoop::ClockKind::Real);
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        Clock::duration longest{};
        int fires = 0;
        auto timer = platform::RunLoop::main().scheduleRepeating(0.005, [&] {
            auto now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
            ++fires;
        });
        std::optional<bool> succeeded;
        auto manager = std::make_shared<PVNetWorkManager>();
        PVNet::shareNetWork().requestJSONDataWithPath(
            server.url("/api"), std::nullopt, PVNet::methodGET,
            [&](const std::optional<platform::Value>& reply) {
                // Each handler in a turn of its own, as each reply reaches one of them.
                PVNetWorkManager::userInfoReply(reply);
                platform::RunLoop::main().post([&, reply] {
                    manager->versionReply(reply);
                    succeeded = true;
                });
            },
            [&](const platform::Error& error) {
                EXPECT_EQ(error.code, platform::UrlErrorCode::dataLengthExceedsMaximum);
                succeeded = false;
            });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return succeeded.has_value(); }, 20));
        // One more turn, so that a gap ending after the handlers is seen.
        int firesSoFar = fires;
        platform::RunLoop::main().runUntil([&] { return fires > firesSoFar + 1; }, 1);
        timer.end();
        EXPECT_EQ(*succeeded, c.accepted);
        EXPECT_LT(std::chrono::duration<double>(longest).count(), 1.0 * kSlowdown);
    }
    platform::RunLoop::main().reset();
    if (storeInMemory) std::filesystem::remove_all(storeInMemory->parent_path());
}
