#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PageControl.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/ScrollViewDelegate.h"
#include "platform/ui/views/View.h"
#include "social/QSActionSheetItem.h"

// A panel that slides up from the bottom edge over a dimmed background: a title line, a
// paged grid of icon items (four columns, two rows a page) with page dots, an optional
// destructive button and a cancel button. Any button closes it, an item's or the
// destructive button's handler running first. It attaches to the view of the top-most
// presented controller, which holds it while it shows; its creator need not keep it.
//
// Made with std::make_shared (it hands itself to its animations and buttons).
class QSActionSheet : public platform::View, public platform::ScrollViewDelegate {
public:
    using DestructiveHandler = std::function<void(platform::Button& button)>;
    using Items = std::vector<std::shared_ptr<QSActionSheetItem>>;

    static std::shared_ptr<QSActionSheet> actionSheetWithTitle(std::optional<std::string> title, Items items,
                                                               std::optional<std::string> cancelButtonTitle);
    // initWithTitle:items:cancelButtonTitle: the main screen's bounds as frame.
    QSActionSheet(std::optional<std::string> title, Items items, std::optional<std::string> cancelButtonTitle);
    // initWithFrame:
    explicit QSActionSheet(const platform::Rect& frame);

    // Appends an item; no item (null) is ignored.
    void addItem(std::shared_ptr<QSActionSheetItem> item);
    void setDestructiveButtonWithTitle(std::optional<std::string> title, DestructiveHandler handler);
    // No colour removes the state's entry.
    void setDestructiveButtonBackgroundColor(std::optional<platform::Color> color, platform::ControlState state);
    void setDestructiveButtonTitleColor(std::optional<platform::Color> color, platform::ControlState state);

    void show();
    // The view is not consulted: the sheet always attaches to the top-most presented
    // controller's view.
    void showFromView(const std::shared_ptr<platform::View>& view);
    void dismiss();

    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    // Escape: as the cancel button.
    bool accessibilityPerformEscape() override;

    std::shared_ptr<platform::View> referView() const { return m_referView.lock(); }
    const std::shared_ptr<platform::View>& maskView() const { return m_maskView; }
    const std::shared_ptr<platform::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<platform::ImageView>& shadowImageView() const { return m_shadowImageView; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::ScrollView>& buttonsScrollView() const { return m_buttonsScrollView; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return m_pageControl; }
    const std::shared_ptr<platform::Button>& destructiveButton() const { return m_destructiveButton; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return m_cancelButton; }

    // Setting the title later changes only the property, not the title line.
    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title) { m_title = std::move(title); }
    const std::optional<std::string>& destructiveButtonTitle() const { return m_destructiveButtonTitle; }
    const DestructiveHandler& destructiveHandler() const { return m_destructiveHandler; }
    const std::map<unsigned, platform::Color>& destructiveButtonBackgroundColors() const {
        return m_destructiveButtonBackgroundColors;
    }
    const std::map<unsigned, platform::Color>& destructiveButtonTitleColors() const { return m_destructiveButtonTitleColors; }
    const std::optional<std::string>& cancelButtonTitle() const { return m_cancelButtonTitle; }
    void setCancelButtonTitle(std::optional<std::string> title) { m_cancelButtonTitle = std::move(title); }
    const Items& items() const { return m_items; }
    bool isShowing() const { return m_showing; }

    // The internal steps, in the order a show runs them.
    void prepareForShow();
    void addButtons();
    std::shared_ptr<platform::Button> actionButtonWithTitle(const std::optional<std::string>& title, double top);
    void buttonClicked(platform::Button& button);
    void destructiveButtonClicked(platform::Button& button);
    void cancelButtonClicked(platform::Button& button);

private:
    void initSubViews();
    // The ceiling of count / 8, as the sheet computes it (single precision).
    int pageCount() const;
    std::weak_ptr<QSActionSheet> weakSelf();

    std::weak_ptr<platform::View> m_referView;
    std::shared_ptr<platform::View> m_maskView;
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::ImageView> m_shadowImageView;
    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::ScrollView> m_buttonsScrollView;
    std::shared_ptr<platform::PageControl> m_pageControl;
    std::shared_ptr<platform::Button> m_destructiveButton;
    std::shared_ptr<platform::Button> m_cancelButton;
    std::optional<std::string> m_title;
    std::optional<std::string> m_destructiveButtonTitle;
    DestructiveHandler m_destructiveHandler;
    std::map<unsigned, platform::Color> m_destructiveButtonBackgroundColors;
    std::map<unsigned, platform::Color> m_destructiveButtonTitleColors;
    std::optional<std::string> m_cancelButtonTitle;
    Items m_items;
    bool m_showing = false;
};
