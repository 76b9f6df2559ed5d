/*
 * Runs sharing for a share model. layoutShareView builds an action sheet whose two WeChat items,
 * added only when WeChat is installed, call weiXinShare or weiXinMomentsShare. Those send the
 * model's title, link and fetched image to the session or timeline scene. SMSShare presents a
 * message composer over the key window's root when text can be sent, and the composer's delegate
 * call dismisses it from the same root.
 */
#include "social/PVAboutShare.h"

#include "platform/components/WeChatBridge.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Image.h"
#include "social/QSActionSheet.h"
#include "social/QSActionSheetItem.h"

namespace {

// A low JPEG quality keeps the shared image small at the cost of detail.
constexpr double shareImageQuality = 0.1;

// The share image as WeChat gets it: fetched (the main thread waits, as the sheet's tap
// does), decoded, and encoded again as JPEG at its own pixel size. None when the address
// is no URL, the fetch fails or the bytes are no image.
std::optional<platform::Bytes> shareImage(const std::optional<std::string>& address) {
    if (!address) return std::nullopt;
    const platform::HttpResult response = platform::HttpClient().sendSynchronously(platform::UrlRequest::withString(*address));
    if (!response) return std::nullopt;
    const std::shared_ptr<platform::Image> image = platform::Image::fromData(response->body());
    if (!image) return std::nullopt;
    return image->jpegData(shareImageQuality);
}

void share(const std::shared_ptr<PVShareModel>& model, platform::WeChatProtocol::Scene scene) {
    platform::WeChatProtocol::ShareMessage message;
    // With no model, the request goes out with no title, link or image.
    if (model) {
        message.title = model->weChatShareTitle();
        message.link = model->weChatShareLink();
        message.image = shareImage(model->weChatShareImage());
    }
    // The outcome is neither shown nor logged.
    platform::WeChatBridge::sendShareRequest(std::move(message), scene, {}, {});
}

platform::ViewController* rootViewController() {
    platform::Window* window = platform::Application::shared().keyWindow();
    return window ? window->rootViewController().get() : nullptr;
}

} // namespace

void PVAboutShare::layoutShareView() {
    const std::weak_ptr<PVAboutShare> weakSelf = weak_from_this();
    QSActionSheetItem::Handler handler = [weakSelf](const std::shared_ptr<QSActionSheetItem>& item) {
        const auto self = weakSelf.lock();
        // Items are told apart by title alone, so these texts must match the titles given to the
        // items below. A tap after this object is gone does nothing.
        if (!self || !item || !item->title()) return;
        if (*item->title() == "朋友圈") {
            self->weiXinMomentsShare();
        } else if (*item->title() == "微信") {
            self->weiXinShare();
        }
    };
    if (platform::WeChatBridge::isWeChatInstalled()) {
        // Without WeChat, m_items keeps whatever it held before this call.
        m_items = {QSActionSheetItem::itemWithImage(platform::Image::named("Share_WeChat"), "微信", handler),
                   QSActionSheetItem::itemWithImage(platform::Image::named("Share_WeChat_Moments"), "朋友圈", handler)};
    }
    // The sheet is shown whether or not any item was added.
    QSActionSheet::actionSheetWithTitle("分享到", m_items, "取 消")->show();
}

void PVAboutShare::weiXinShare() { share(m_shareModel, platform::WeChatProtocol::Scene::Session); }

void PVAboutShare::weiXinMomentsShare() { share(m_shareModel, platform::WeChatProtocol::Scene::Timeline); }

void PVAboutShare::SMSShare(const std::string& body) {
    // Both checks must hold; otherwise nothing is shown and the body is dropped.
    if (platform::MessageComposeViewController::isAvailable() && platform::MessageComposeViewController::canSendText()) {
        displaySMSComposerSheet(body);
    }
}

void PVAboutShare::displaySMSComposerSheet(const std::string& body) {
    auto composer = platform::MessageComposeViewController::makeComposer();
    platform::ViewController* root = rootViewController();
    // When there is no composer or no root of the key window, nothing is presented.
    if (!composer || !root) return;
    // The composer gets a weak reference to this object as its delegate.
    composer->setMessageComposeDelegate(weak_from_this());
    composer->setBody(body);
    root->presentViewController(composer, platform::Animated::Yes);
}

void PVAboutShare::messageComposeViewController(platform::MessageComposeViewController&,
                                                platform::MessageComposeResult) {
    // Dismisses from the key window's root whatever the result was.
    if (platform::ViewController* root = rootViewController()) root->dismissViewControllerAnimated(true);
}
