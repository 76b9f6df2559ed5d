#include <gtest/gtest.h>

#include <fstream>

#include "platform/components/PushClient.h"
#include "platform/components/PushDelivery.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"
#include "tests/support/TestEnvironment.h"

namespace platform::test {
namespace {

class PayloadDelegate : public ApplicationDelegate {
public:
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(Application&, const Value::Dictionary& payload,
                                                                       FetchCompletionHandler) override {
        payloads.push_back(payload);
    }
    std::vector<Value::Dictionary> payloads;
};

std::filesystem::path writePayload(const std::string& contents) {
    auto file = parvela::test::testFolder() / "payload.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
    return file;
}

TEST(PushDelivery, AJsonObjectIsDeliveredAsARemoteNotification) {
    auto delegate = std::make_shared<PayloadDelegate>();
    Application::shared().setDelegate(delegate);
    auto file = writePayload(R"({"aps": {"alert": "新消息"}, "link": "https://www.parvela.com/p/1", "tab": 2})");
    EXPECT_TRUE(PushDelivery::deliverPayloadFile(file));
    ASSERT_EQ(delegate->payloads.size(), 1u);
    EXPECT_EQ(*delegate->payloads[0].at("link").string(), "https://www.parvela.com/p/1");
    EXPECT_EQ(*delegate->payloads[0].at("aps").find("alert")->string(), "新消息");
}

TEST(PushDelivery, APayloadAtTheServiceLimitIsDelivered) {
    auto delegate = std::make_shared<PayloadDelegate>();
    Application::shared().setDelegate(delegate);
    std::string frame = R"({"link": ""})";
    std::string padding(PushDelivery::maximumPayloadSize - frame.size(), 'a');
    std::string text = R"({"link": ")" + padding + R"("})";
    ASSERT_EQ(text.size(), PushDelivery::maximumPayloadSize);
    EXPECT_TRUE(PushDelivery::deliverPayloadFile(writePayload(text)));
    EXPECT_EQ(delegate->payloads.size(), 1u);
}

struct RefusedFile {
    const char* name;
    std::string contents;
};

TEST(PushDelivery, RefusedFilesDeliverNothingAndReportAServiceError) {
    std::vector<RefusedFile> cases = {
        {"not JSON", "link=https://www.parvela.com"},
        {"an array", R"([{"tab": 1}])"},
        {"a text", R"("tab")"},
        {"cut short", R"({"tab": 1)"},
        {"not UTF-8", "{\"aps\": {\"alert\": \"\xff\xfe\"}}"},
        {"over the limit", R"({"link": ")" + std::string(PushDelivery::maximumPayloadSize, 'a') + R"("})"},
        {"nested too deep", std::string(100000, '[')},
        {"empty", ""},
    };
    for (const auto& refused : cases) {
        auto delegate = std::make_shared<PayloadDelegate>();
        Application::shared().setDelegate(delegate);
        std::vector<std::string> errors;
        auto observation = NotificationCenter::defaultCenter().addObserver(
            PushClientNotification::serviceError,
            [&](const Notification& notification) { errors.push_back(*notification.userInfo.find("error")->string()); });
        Log::Capture log;
        EXPECT_FALSE(PushDelivery::deliverPayloadFile(writePayload(refused.contents))) << refused.name;
        RunLoop::main().advance(0);
        EXPECT_TRUE(delegate->payloads.empty()) << refused.name;
        EXPECT_EQ(errors.size(), 1u) << refused.name;
        EXPECT_TRUE(log.contains("Push payload refused")) << refused.name;
    }
}

TEST(PushDelivery, AMissingFileOrAFolderIsRefused) {
    for (const auto& path : {parvela::test::testFolder() / "missing.json", parvela::test::testFolder()}) {
        auto result = PushDelivery::readPayloadFile(path);
        EXPECT_FALSE(result.ok()) << path;
    }
}

} // namespace
} // namespace platform::test
