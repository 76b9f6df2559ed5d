// Hostile replies handed straight to the server calls' reply handlers, as the HTTP client
// would hand them on after judging: nothing crashes, nothing stale is shown or announced,
// and a value the settings store cannot keep makes the reply a bad one.
#include <gtest/gtest.h>

#include <string>

#include "core/PVAlertShow.h"
#include "core/PVNetWorkManager.h"
#include "platform/components/PushClient.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Window.h"
#include "tests/support/AlertCards.h"

using platform::Value;

namespace {

platform::Bytes bytesOf(std::string_view text) { return platform::Bytes(text.begin(), text.end()); }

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
