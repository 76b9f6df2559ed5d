/*
 * Tests PVAboutShare by serving a PNG picture and an HTML page from a loopback HTTP server, then
 * reading what the share puts on the general pasteboard and which URLs the application is asked to
 * open. The fixture extends the action-sheet fixture and registers the app id. It replaces the
 * application's can-open and open-URL hooks, so whether WeChat is installed becomes a flag and
 * each opened URL is recorded. A typical test builds a share model whose image points at the
 * server, calls layoutShareView to show the sheet, taps an item by its title and inspects the
 * pasteboard record. Other tests call weiXinShare, weiXinMomentsShare and SMSShare directly, and
 * the last one checks how PVShareModel reads its dictionary.
 */
#include "social/PVAboutShare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components/WeChatBridge.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/drawing/ImageContext.h"
#include "platform/ui/views/TouchInput.h"
#include "social/QSActionSheet.h"
#include "tests/social/QSActionSheetTest.h"
#include "tests/support/LoopbackServer.h"

using parvela::test::LoopbackServer;
using platform::Bytes;
using platform::RunLoop;
using platform::Value;
using platform::WeChatBridge;

namespace {

// The id registered with the bridge; record() looks up the pasteboard entry under this same key,
// and the chat test expects it inside the opened URL.
constexpr const char* appId = "wx0123456789abcdef";

// A 300 × 200 picture with some detail, as PNG.
Bytes picture() {
    // The last argument is 1, and the chat test expects the decoded thumbnail to be 300 × 200
    // pixels, the size given here in points.
    platform::ImageContext context({300, 200}, platform::Opacity::Opaque, 1);
    context.fillRect({0, 0, 300, 200}, platform::Color::white());
    // Ten 30 × 20 blocks down the diagonal, their colour stepping from (0, 0.5, 1) at i = 0 to
    // (0.9, 0.5, 0.1) at i = 9, so JPEG encodings at different qualities differ clearly in size.
    for (int i = 0; i < 10; ++i) context.fillRect({i * 30.0, i * 20.0, 30, 20}, platform::Color(i / 10.0, 0.5, 1 - i / 10.0));
    return *context.image()->pngData();
}

class PVAboutShareTest : public parvela::test::ActionSheetTest {
protected:
    // The base SetUp runs first, so root and window exist before the hooks are set.
    void SetUp() override {
        ActionSheetTest::SetUp();
        WeChatBridge::registerApp(appId);
        // The predicate reads the member at call time, so a test can clear weChatInstalled before
        // layoutShareView and the sheet sees it.
        platform::Application::shared().setCanOpenURLPredicate([this](const platform::Url&) { return weChatInstalled; });
        // Returning true reports every open as successful; the absolute string is kept so tests
        // can compare the exact URL.
        platform::Application::shared().setURLOpener([this](const platform::Url& url) {
            opened.push_back(url.absoluteString());
            return true;
        });
    }

    // Passing std::nullopt still puts a "link" key in the dictionary, holding a null Value rather
    // than leaving the key out.
    std::shared_ptr<PVShareModel> model(const std::string& imageTarget, std::optional<std::string> link = "https://site/a") {
        return PVShareModel::PVShareModelWithDictionary(
            {{"image", server.url(imageTarget)}, {"link", link ? Value(*link) : Value()}, {"title", "An article"}});
    }
    // Takes the sheet to be the root view's last subview; returns null when there are no subviews
    // or when the last one is not a QSActionSheet.
    std::shared_ptr<QSActionSheet> shownSheet() const {
        const auto& subviews = root->view()->subviews();
        return subviews.empty() ? nullptr : std::dynamic_pointer_cast<QSActionSheet>(subviews.back());
    }
    // Taps the sheet's item with that title.
    void tapItem(const std::string& title) {
        auto sheet = shownSheet();
        ASSERT_TRUE(sheet);
        // Lets 0.2 s of the sheet's showing pass before looking for the item views and tapping.
        RunLoop::main().advance(0.2);
        for (const auto& view : sheet->buttonsScrollView()->subviews()) {
            if (view->accessibilityLabel() == title) {
                // (30, 30) in the item's own coordinates lies inside a 60-point icon; the point is
                // converted to window coordinates because tap works on the window.
                platform::tap(*window, view->convertPointToView({30, 30}, window.get()));
                return;
            }
        }
        // FAIL also returns from this void helper, so a missing title ends the test.
        FAIL() << "no item " << title;
    }
    // The record on the pasteboard under the application id.
    Value::Dictionary record() const {
        // The bridge writes a property list under the pasteboard type "content", keyed by app id.
        const auto bytes = platform::Pasteboard::general().dataForPasteboardType("content");
        const auto list = bytes ? Value::fromPropertyList(*bytes).asOptional() : std::nullopt;
        const Value* entry = list ? list->find(appId) : nullptr;
        // Missing data, a list that does not parse, no entry for the id, or an entry that is not a
        // dictionary all give an empty dictionary, so keys() is then empty.
        return entry && entry->dictionary() ? *entry->dictionary() : Value::Dictionary{};
    }
    // Keys come out in the dictionary's iteration order; the expected lists in the tests are
    // written in alphabetical order to match.
    static std::vector<std::string> keys(const Value::Dictionary& dictionary) {
        std::vector<std::string> all;
        for (const auto& [key, value] : dictionary) all.push_back(key);
        return all;
    }

    // Only these two paths are routed, so "/missing.png" in the failure cases gets the server's
    // not-found reply.
    LoopbackServer server{[](httplib::Server& routes) {
        routes.Get("/picture.png", [](const httplib::Request&, httplib::Response& response) {
            // A fresh PNG is made for each request.
            const Bytes png = picture();
            response.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        routes.Get("/page.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<p>no picture</p>", "text/html");
        });
    }};
    bool weChatInstalled = true;
    std::vector<std::string> opened;
};

TEST_F(PVAboutShareTest, TheSheetOffersAChatAndMomentsWhenWeChatIsInstalled) {
    auto share = std::make_shared<PVAboutShare>();
    share->setShareModel(model("/picture.png"));
    share->layoutShareView();
    auto sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), "分享到");
    EXPECT_EQ(sheet->cancelButton()->titleForState(platform::ControlState::Normal), "取 消");
    // With WeChat installed, the first item is the chat share and the second the Moments share,
    // each with an icon.
    ASSERT_EQ(share->items().size(), 2u);
    EXPECT_EQ(share->items()[0]->title(), "微信");
    EXPECT_EQ(share->items()[1]->title(), "朋友圈");
    EXPECT_TRUE(share->items()[0]->image());
    EXPECT_TRUE(share->items()[1]->image());
    // The sheet holds the same items the share built, compared element by element.
    EXPECT_EQ(sheet->items(), share->items());
}

TEST_F(PVAboutShareTest, WithoutWeChatTheSheetHasOnlyItsTitleAndCancel) {
    weChatInstalled = false;
    auto share = std::make_shared<PVAboutShare>();
    share->setShareModel(model("/picture.png"));
    share->layoutShareView();
    auto sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->items().empty());
    EXPECT_TRUE(sheet->buttonsScrollView()->subviews().empty());
    // 227 is the panel height the render test finds for three items in one row, so an empty grid
    // keeps that height.
    EXPECT_EQ(sheet->contentView()->frame().height(), 227);
}

TEST_F(PVAboutShareTest, AChatShareSendsALinkCardWithThePictureAsJpegAtQualityOneTenth) {
    auto share = std::make_shared<PVAboutShare>();
    share->setShareModel(model("/picture.png"));
    share->layoutShareView();
    tapItem("微信");

    // The chat share opens the bridge's send-request URL for the registered id.
    EXPECT_EQ(opened.back(), "weixin://app/wx0123456789abcdef/sendreq/?");
    const Value::Dictionary sent = record();
    // A link card: mediaUrl, title, description, thumbData and objectType on top of the five keys
    // every request carries.
    EXPECT_EQ(keys(sent), (std::vector<std::string>{"command", "description", "mediaUrl", "objectType", "result",
                                                    "returnFromApp", "scene", "sdkver", "thumbData", "title"}));
    // Scene "0" is the chat; the Moments test expects "1".
    EXPECT_EQ(sent.at("scene"), Value("0"));
    EXPECT_EQ(sent.at("mediaUrl"), Value("https://site/a"));
    EXPECT_EQ(sent.at("title"), Value("An article"));
    const Bytes* jpeg = sent.at("thumbData").data();
    ASSERT_TRUE(jpeg);
    ASSERT_GE(jpeg->size(), 3u);
    // 0xff 0xd8 0xff is how every JPEG file begins, so the thumbnail was re-encoded from the PNG.
    EXPECT_EQ((Bytes{(*jpeg)[0], (*jpeg)[1], (*jpeg)[2]}), (Bytes{0xff, 0xd8, 0xff}));
    const auto decoded = platform::Image::fromData(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 300);
    EXPECT_EQ(decoded->pixelHeight(), 200);
    const auto original = platform::Image::fromData(picture());
    // The quality itself cannot be read back, so the size is compared with a 0.5-quality encoding
    // of the same picture.
    EXPECT_LT(jpeg->size(), original->jpegData(0.5)->size()) << "quality 0.1 is much smaller than 0.5";

    // The sheet closes after the handler has returned.
    EXPECT_TRUE(shownSheet()->isShowing());
    // 0.3 s is enough for the sheet to leave the root view.
    RunLoop::main().advance(0.3);
    EXPECT_FALSE(shownSheet());
}

TEST_F(PVAboutShareTest, MomentsDiffersOnlyInTheScene) {
    auto share = std::make_shared<PVAboutShare>();
    share->setShareModel(model("/picture.png"));
    // Called directly, without showing the sheet; each call overwrites the pasteboard record, so
    // it is read after each one.
    share->weiXinShare();
    Value::Dictionary chat = record();
    share->weiXinMomentsShare();
    Value::Dictionary moments = record();
    EXPECT_EQ(moments.at("scene"), Value("1"));
    // With the scene made equal, the whole records match, including the thumbnail bytes.
    chat["scene"] = "1";
    EXPECT_EQ(chat, moments);
}

TEST_F(PVAboutShareTest, WhatTheRequestHoldsWhenThePictureCannotBeHad) {
    struct Case {
        const char* what;
        std::shared_ptr<PVShareModel> model;
        std::vector<std::string> keys;
    };
    // The keys every request carries; with a link but no picture, or with a title that is not
    // text, nothing else is added.
    const std::vector<std::string> fixed{"command", "result", "returnFromApp", "scene", "sdkver"};
    const std::vector<Case> cases = {
        {"unreachable", PVShareModel::PVShareModelWithDictionary(
                            {{"image", parvela::test::closedPortUrl()}, {"link", "https://a"}, {"title", "t"}}),
         fixed},
        {"not a picture", model("/page.html"), fixed},
        {"not found", model("/missing.png"), fixed},
        {"not a URL", PVShareModel::PVShareModelWithDictionary({{"image", "not an address"}, {"link", "https://a"}, {"title", "t"}}),
         fixed},
        {"no link, no picture: the text request", model("/page.html", std::nullopt),
         {"command", "result", "returnFromApp", "scene", "sdkver", "title"}},
        {"a picture but no link", model("/picture.png", std::nullopt),
         {"command", "fileData", "objectType", "result", "returnFromApp", "scene", "sdkver", "thumbData"}},
        {"a title that is a number", PVShareModel::PVShareModelWithDictionary(
                                         {{"image", server.url("/picture.png")}, {"link", "https://a"}, {"title", 42}}),
         fixed},
    };
    for (const Case& c : cases) {
        opened.clear();
        // Clears the pasteboard so an earlier case's record cannot be read as this one's.
        platform::Pasteboard::general().setItems({});
        auto share = std::make_shared<PVAboutShare>();
        share->setShareModel(c.model);
        share->weiXinShare();
        EXPECT_EQ(keys(record()), c.keys) << c.what;
        // Each case opens exactly one URL, whatever the request holds.
        EXPECT_EQ(opened.size(), 1u) << c.what << ": WeChat is opened all the same";
    }
}

TEST_F(PVAboutShareTest, AControllerThatIsGoneIgnoresTheTap) {
    auto share = std::make_shared<PVAboutShare>();
    share->setShareModel(model("/picture.png"));
    share->layoutShareView();
    // The share is released while its sheet is still showing, before the tap.
    share.reset();
    tapItem("朋友圈");
    // No URL opened: the item's handler does not keep the released share alive.
    EXPECT_TRUE(opened.empty());
    RunLoop::main().advance(0.3);
    EXPECT_FALSE(shownSheet()) << "the sheet still closes";
}

// A composer for the text-message path, which the desktop does not have.
class TestComposer : public platform::MessageComposeViewController {
public:
    // Static so availability can be switched between SMSShare calls without reaching an instance.
    static inline bool canSend = true;
    static bool canSendText() { return canSend; }
};

TEST_F(PVAboutShareTest, TheTextMessagePathNeedsAComposerThatCanSendText) {
    auto share = std::make_shared<PVAboutShare>();
    share->SMSShare("read this");
    // Before a composer kind is registered, the platform reports no composer, and SMSShare
    // presents nothing.
    EXPECT_FALSE(platform::MessageComposeViewController::isAvailable());
    EXPECT_FALSE(root->presentedViewController());

    platform::MessageComposeViewController::registerKind<TestComposer>();
    // A registered kind that cannot send text is treated like no composer at all.
    TestComposer::canSend = false;
    share->SMSShare("read this");
    EXPECT_FALSE(root->presentedViewController());

    TestComposer::canSend = true;
    share->SMSShare("read this");
    auto composer = std::dynamic_pointer_cast<TestComposer>(root->presentedViewController());
    ASSERT_TRUE(composer);
    // The text passed to SMSShare becomes the message body.
    EXPECT_EQ(composer->body(), "read this");
    // Lets the presentation finish before the composer is finished.
    RunLoop::main().advance(1);

    // A Failed result still dismisses the composer.
    composer->finish(platform::MessageComposeResult::Failed);
    RunLoop::main().advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

TEST(PVShareModel, ReadsTheThreeKeysAsTextOnly) {
    // Only image, link and title are read, and only when they hold text: the numeric title gives
    // nullopt, the empty link stays an empty string and "extra" is dropped.
    const auto model = PVShareModel::PVShareModelWithDictionary(
        {{"image", "https://img/x.png"}, {"link", ""}, {"title", 7}, {"extra", "ignored"}});
    EXPECT_EQ(model->weChatShareImage(), "https://img/x.png");
    EXPECT_EQ(model->weChatShareLink(), "");
    EXPECT_EQ(model->weChatShareTitle(), std::nullopt);

    PVShareModel byName;
    // Setting by key name reaches the same fields; an unknown key is ignored, and an image never
    // set stays empty.
    byName.setValue("T", "title");
    byName.setValue("whatever", "undefinedKey");
    EXPECT_EQ(byName.weChatShareTitle(), "T");
    EXPECT_FALSE(byName.weChatShareImage());
}

} // namespace
