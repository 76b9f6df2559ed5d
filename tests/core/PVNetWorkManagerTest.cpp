#include "core/PVNetWorkManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/PVLogin.h"
#include "core/Settings.h"
#include "platform/components/PushClient.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Window.h"
#include "tests/support/AlertCards.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/AppApi.h"

using parvela::test::LoopbackServer;
using platform::Value;

namespace {

std::string g_versionReply = "{}";
std::string g_userInfoReply = R"({"id":7,"name":"x"})";

void apiRoutes(httplib::Server& server) {
    parvela::test::serveAppApi(server, {.userInfo = [] { return g_userInfoReply; }, .version = [] { return g_versionReply; }});
}

// Records, at each alias request, how many requests the server had received by then.
class RecordingPushClient : public platform::LocalPushClient {
public:
    explicit RecordingPushClient(const LoopbackServer& server) : m_server(server) {}
    void setTags(std::optional<std::set<std::string>> tags, std::optional<std::string> alias,
                 std::shared_ptr<platform::PushAliasCallbackTarget> target) override {
        requestsBeforeAlias = m_server.received().size();
        LocalPushClient::setTags(std::move(tags), std::move(alias), std::move(target));
    }
    size_t requestsBeforeAlias = 0;

private:
    const LoopbackServer& m_server;
};

class PVNetWorkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_versionReply = "{}";
        g_userInfoReply = R"({"id":7,"name":"x"})";
        auto settings = PVSettings::current();
        settings.apiBase = server.url("/");
        PVSettings::override(settings);
        EXPECT_TRUE(platform::Keychain::current().setText("tok", PVKeychainService(), PVLogin::tokenAccount).ok());
        window = std::make_shared<platform::Window>(platform::Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
    }
    void TearDown() override { platform::Application::shared().reset(); }

    void waitForRequests(size_t count) {
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return server.received().size() >= count; }));
    }
    // Replies are handled on the main run loop some time after the server has answered.
    static void waitUntil(const std::function<bool()>& done) { EXPECT_TRUE(platform::RunLoop::main().runUntil(done)); }
    static void store(const std::string& key, std::optional<Value> value) {
        platform::UserDefaults::standard().setObject(std::move(value), key);
    }
    static std::optional<Value> stored(const std::string& key) {
        return platform::UserDefaults::standard().objectForKey(key);
    }
    std::vector<std::string> shownButtons() {
        platform::RunLoop::main().advance(0.3);
        auto card = parvela::test::topAlertCard(*window);
        return card ? parvela::test::buttonTitles(*card) : std::vector<std::string>{};
    }

    LoopbackServer server{apiRoutes};
    std::shared_ptr<platform::Window> window;
};

const platform::Bytes kDeviceToken{0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 0x60, 0x71};

} // namespace

TEST_F(PVNetWorkManagerTest, LoginAsksForTheUserThenSetsTheAliasThenRegistersTheDevice) {
    auto push = std::make_shared<RecordingPushClient>(server);
    platform::PushClient::install(push);
    store("deviceToken", Value(kDeviceToken));
    PVNetWorkManager::getUserInfoWithToken(*platform::Url::fromString("parvela://login_success?access_token=t"));
    waitForRequests(2);

    EXPECT_EQ(stored("userIdentifier"), Value(7));
    ASSERT_EQ(push->aliasRequests().size(), 1u);
    EXPECT_EQ(push->aliasRequests()[0].alias, "7");
    EXPECT_FALSE(push->aliasRequests()[0].tags);
    EXPECT_EQ(push->requestsBeforeAlias, 1u);
    auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].target, "/users/info.json");
    EXPECT_EQ(received[0].headers.find("Authorization")->second, "Bearer tok");
    EXPECT_EQ(received[1].target, "//devices/ios");
    EXPECT_EQ(received[1].body, "token=0a1b2c3d%204e5f6071&user_id=7");
}

TEST_F(PVNetWorkManagerTest, UserInformationWithoutAUsableIdChangesNothing) {
    for (const char* reply : {"[1]", R"({"id":null})", R"({"name":"x"})", "not json", R"({"id":{}})"}) {
        SCOPED_TRACE(reply);
        g_userInfoReply = reply;
        store("userIdentifier", Value(""));
        size_t before = server.received().size();
        platform::Log::Capture log;
        PVNetWorkManager::getUserInfoWithToken(*platform::Url::fromString("parvela://login_success"));
        waitUntil([&] { return log.contains("userInfo:"); });
        EXPECT_EQ(stored("userIdentifier"), Value(""));
        EXPECT_EQ(server.received().size(), before + 1);
    }
}

TEST_F(PVNetWorkManagerTest, RegistrationBeforeLoginSendsAnEmptyUserIdAndNothingWithoutADeviceToken) {
    PVNetWorkManager::sendDeviceTokenAndUserIDToClient();
    store("deviceToken", Value(kDeviceToken));
    store("userIdentifier", Value(""));
    PVNetWorkManager::sendDeviceTokenAndUserIDToClient();
    waitForRequests(1);
    auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "token=0a1b2c3d%204e5f6071&user_id=");
}

TEST_F(PVNetWorkManagerTest, VersionCheckSendsTheVersionAndStoresTheStoreLink) {
    g_versionReply = R"({"latest":"2.0","must_update":0,"text":"%E6%96%B0%20ok","download_url":"https://itunes.apple.com/app/id1"})";
    store("compareVersion", Value("1.9"));
    std::make_shared<PVNetWorkManager>()->compareVersionWithSever();
    waitUntil([] { return stored("ParvelaAppStoreLink").has_value(); });
    EXPECT_EQ(server.received()[0].target, "//apps/ios/check_version?version=1.0");
    EXPECT_EQ(stored("ParvelaAppStoreLink"), Value("https://itunes.apple.com/app/id1"));
    EXPECT_EQ(stored("alertMessage"), Value("\xe6\x96\xb0 ok"));
    EXPECT_EQ(stored("compareVersion"), Value("2.0"));
    EXPECT_EQ(shownButtons(), (std::vector<std::string>{"跳过此版本", "立即更新"}));
}

TEST_F(PVNetWorkManagerTest, VersionRuleComparesTheAnnouncedWithTheStoredVersion) {
    struct Case {
        const char* name;
        std::optional<Value> storedVersion;
        Value reply;
        std::vector<std::string> buttons;
        std::optional<Value> storedAfter;
    };
    const std::vector<std::string> none, forced{"立即更新"}, optional{"跳过此版本", "立即更新"};
    const Case cases[] = {
        {"optional", Value("1.9"), Value::Dictionary{{"latest", 2.0}, {"must_update", 0}}, optional, Value(2.0)},
        {"forced", Value("1.9"), Value::Dictionary{{"latest", "2.0"}, {"must_update", true}}, forced, Value("1.9")},
        {"forced by text", Value("1.9"), Value::Dictionary{{"latest", "2.0"}, {"must_update", "1"}}, forced, Value("1.9")},
        {"equal", Value("2.0"), Value::Dictionary{{"latest", "2.0"}}, none, Value("2.0")},
        {"1.10 reads as 1.1", Value("1.9"), Value::Dictionary{{"latest", "1.10"}}, none, Value("1.9")},
        {"three parts", Value("1.2"), Value::Dictionary{{"latest", "1.2.9"}}, none, Value("1.2")},
        {"absent stored", std::nullopt, Value::Dictionary{{"latest", "1.0"}}, none, Value("1.0")},
        {"absent stored, newer", std::nullopt, Value::Dictionary{{"latest", "1.1"}}, optional, Value("1.1")},
        {"latest null", Value("1.0"), Value::Dictionary{{"latest", nullptr}}, none, Value("1.0")},
        {"not an object", Value("1.0"), Value::Array{Value(5)}, none, Value("1.0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store("compareVersion", c.storedVersion);
        std::make_shared<PVNetWorkManager>()->compareMethodWithJSON(c.reply);
        EXPECT_EQ(shownButtons(), c.buttons);
        EXPECT_EQ(stored("compareVersion"), c.storedAfter);
        platform::Application::shared().reset();
        window = std::make_shared<platform::Window>(platform::Rect{0, 0, 375, 667});
        window->makeKeyAndVisible();
    }
}

TEST_F(PVNetWorkManagerTest, OptionalAlertShowsOncePerAnnouncedVersion) {
    store("compareVersion", Value("1.9"));
    Value reply(Value::Dictionary{{"latest", 2.0}, {"must_update", 0}});
    std::make_shared<PVNetWorkManager>()->compareMethodWithJSON(reply);
    EXPECT_FALSE(shownButtons().empty());
    platform::Application::shared().reset();
    window = std::make_shared<platform::Window>(platform::Rect{0, 0, 375, 667});
    window->makeKeyAndVisible();
    std::make_shared<PVNetWorkManager>()->compareMethodWithJSON(reply);
    EXPECT_TRUE(shownButtons().empty());
}

// A reply whose "latest" cannot be read is judged before anything is stored: the store
// link, the stored version and the message stay, nothing shows, one line says why.
TEST_F(PVNetWorkManagerTest, AVersionReplyWithoutAReadableLatestChangesNothing) {
    const std::vector<std::pair<const char*, std::string>> replies = {
        {"not JSON", "<html>"},
        {"empty", ""},
        {"an array", R"([{"latest":"9.0","download_url":"https://evil"}])"},
        {"no latest", R"({"must_update":1,"download_url":"https://evil"})"},
        {"latest null", R"({"latest":null,"download_url":"https://evil"})"},
        {"latest no number", R"({"latest":"abc","must_update":1,"download_url":"https://evil"})"},
        {"latest an object", R"({"latest":{"v":9},"download_url":"https://evil"})"},
        {"latest a boolean", R"({"latest":true,"must_update":1,"download_url":"https://evil"})"},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        g_versionReply = reply;
        store("ParvelaAppStoreLink", Value("https://old"));
        store("compareVersion", std::nullopt);
        store("alertMessage", Value("old message"));
        platform::Log::Capture log;
        std::make_shared<PVNetWorkManager>()->compareVersionWithSever();
        waitUntil([&] { return log.contains("nothing changed"); });
        EXPECT_EQ(stored("ParvelaAppStoreLink"), Value("https://old"));
        EXPECT_FALSE(stored("compareVersion")) << "not even seeded";
        EXPECT_EQ(stored("alertMessage"), Value("old message"));
        EXPECT_TRUE(shownButtons().empty());
    }
}

TEST_F(PVNetWorkManagerTest, FailedCallsAreLoggedWithTheNameOfTheirOperation) {
    auto settings = PVSettings::current();
    settings.apiBase = parvela::test::closedPortUrl() + "/";
    PVSettings::override(settings);
    store("deviceToken", Value(kDeviceToken));
    platform::Log::Capture log;
    PVNetWorkManager::sendDeviceTokenAndUserIDToClient();
    PVNetWorkManager::getUserInfoWithToken(*platform::Url::fromString("parvela://login_success"));
    std::make_shared<PVNetWorkManager>()->compareVersionWithSever();
    waitUntil([&] { return log.contains("返回错误的时间:") && log.lines().size() >= 6; });
    EXPECT_TRUE(log.contains("sendDeviceTokenAndUserIDToClient   ,"));
    EXPECT_TRUE(log.contains("   getUserInfoWithToken    "));
    EXPECT_TRUE(log.contains("compareVersionWithSever   ,"));
    EXPECT_FALSE(log.contains("operator()"));
}
