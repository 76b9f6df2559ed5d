#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/components/MessageComposeViewController.h"
#include "social/PVShareModel.h"

class QSActionSheetItem;

// The share sheet of a pushed page: an action sheet titled "分享到" with a WeChat chat
// ("微信") and WeChat Moments ("朋友圈") when WeChat is installed; a tap sends the page to
// WeChat as a link card with its image, re-encoded as JPEG at quality 0.1, as thumbnail.
// The text-message path is here too, though no screen offers it.
//
// Made with std::make_shared; the page keeps the newest one. The items' handler refers
// back to it without owning it.
class PVAboutShare : public platform::MessageComposeViewControllerDelegate,
                     public std::enable_shared_from_this<PVAboutShare> {
public:
    const std::shared_ptr<PVShareModel>& shareModel() const { return m_shareModel; }
    void setShareModel(std::shared_ptr<PVShareModel> model) { m_shareModel = std::move(model); }
    const std::vector<std::shared_ptr<QSActionSheetItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<QSActionSheetItem>> items) { m_items = std::move(items); }

    void layoutShareView();
    void weiXinShare();
    void weiXinMomentsShare();
    void SMSShare(const std::string& body);
    void displaySMSComposerSheet(const std::string& body);
    void messageComposeViewController(platform::MessageComposeViewController& controller,
                                      platform::MessageComposeResult result) override;

private:
    std::shared_ptr<PVShareModel> m_shareModel;
    std::vector<std::shared_ptr<QSActionSheetItem>> m_items;
};
