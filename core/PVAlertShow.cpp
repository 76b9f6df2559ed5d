#include "core/PVAlertShow.h"

#include <string_view>

#include "core/PVStoredSettings.h"
#include "core/categories/AlertCardCommon.h"
#include "core/categories/ColorFlat.h"
#include "platform/components/AlertCard.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextBounds.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/drawing/Screen.h"

using platform::AlertAction;
using platform::AlertActionStyle;
using platform::AlertBackgroundTap;
using platform::AlertCard;
using platform::NSLog;

namespace {

constexpr double updateAlertTop = 200;

// The text between the first "://" and the next one, or the end; nullopt without "://".
std::optional<std::string> secondPieceAfterScheme(std::string_view link) {
    constexpr std::string_view separator = "://";
    auto first = link.find(separator);
    if (first == std::string_view::npos) return std::nullopt;
    auto rest = link.substr(first + separator.size());
    return std::string(rest.substr(0, rest.find(separator)));
}

} // namespace

void PVAlertShow::alertShow() {
    std::make_shared<platform::AlertView>("登录失败", "很抱歉,未检测到相关客户端", "好的")->show();
}

void PVAlertShow::mustUpdateVersionAlert() { showUpdateAlert(UpdateKind::Forced); }

void PVAlertShow::shouldUpdateVersionAlert() { showUpdateAlert(UpdateKind::Optional); }

void PVAlertShow::showUpdateAlert(UpdateKind kind) {
    auto message = platform::UserDefaults::standard().stringForKey(PVStoredSettings::alertMessage);
    if (message) message = platform::boundedText(*message, maxMessageLength);
    auto card = std::make_shared<AlertCard>("更新提醒", message);
    if (kind == UpdateKind::Optional) {
        card->addAction(AlertAction::make("跳过此版本", AlertActionStyle::Cancel));
    }
    // The button holds this object until the alert is gone. One made without a shared
    // owner lends a copy: the jump uses none of its state.
    auto self = weak_from_this().lock();
    if (!self) self = std::make_shared<PVAlertShow>(*this);
    card->addAction(AlertAction::make("立即更新", AlertActionStyle::Destructive,
                                      [self](const AlertAction&) { self->gotoAppstore(); }));
    card->showInWindow(updateAlertTop, AlertBackgroundTap::Ignored);
}

void PVAlertShow::gotoAppstore() {
    auto link = platform::UserDefaults::standard().stringForKey(PVStoredSettings::appStoreLink);
    if (!link) return;
    auto piece = secondPieceAfterScheme(*link);
    if (!piece || piece->empty()) return;
    if (auto url = platform::Url::fromString("itms-apps://" + *piece)) platform::Application::shared().openURL(*url);
}

void PVAlertShow::logoutAlertWithDetermineLogoutBlock(Block determineLogoutBlock, Block cancleBlock) {
    auto card = std::make_shared<AlertCard>("确定要退出吗 ？", std::nullopt);
    card->setDestructiveColor(ColorFlat::colorWithHexCode("21cf87"));
    card->setFrame({0, 0, 280, 130});
    card->layer().setCornerRadius(5);
    card->setClipsToBounds(true);
    NSLog("logoutView.titleLable.text : %@", card->titleLabel().text());
    card->setButtonSpacing(20);
    card->setButtonInset(30);
    card->addAction(AlertAction::make("确定", AlertActionStyle::Destructive,
                                      [determine = std::move(determineLogoutBlock)](const AlertAction&) {
                                          if (determine) determine();
                                          NSLog("退出操作，这里是加载退出链接(是否做一个已经点击确定的判断)");
                                      }));
    card->addAction(AlertAction::make("取消", AlertActionStyle::Cancel,
                                      [cancel = std::move(cancleBlock)](const AlertAction&) {
                                          if (cancel) cancel();
                                          NSLog("取消操作就是啥也不做");
                                      }));
    AlertCardCommon::cancleButtonWithBorder(*card, 1, platform::Color::black());
    card->showInWindow(platform::Screen::main().bounds().height() * 0.5, AlertBackgroundTap::Dismisses);
}
