#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/drawing/AttributedString.h"
#include "platform/ui/drawing/Color.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/View.h"

namespace platform {

class Label;

// The status bar's height above a navigation bar at the top of the screen.
inline constexpr double statusBarHeight = 20;

// The bar at the top of a navigation stack (or a presented screen's own): a stack of
// navigation items, of which the top one is shown: its left and right bar button items'
// views at the edges and its title (or title view) in the middle.
class NavigationBar : public View, private NavigationItem::Observer {
public:
    static constexpr double height = 44;
    static constexpr double edgeMargin = 8;
    static constexpr double itemFadeDuration = 0.25;
    // A title is shown cut to this many bytes: more than any bar can show (over a thousand
    // narrow letters or three hundred CJK characters at 17 points), so that a page's title
    // of megabytes costs no more to lay out than one that fills the bar.
    static constexpr std::size_t maximumTitleBytes = 1024;

    explicit NavigationBar(const Rect& frame = {});
    ~NavigationBar() override;

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, Animated animated = Animated::No);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, Animated animated = Animated::No);
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // Translucent bars let what lies below show through their background.
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // The background colour (a near-white when none is set); tintColor() colours the items.
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);
    // The title's font and colour (bold system 17, black, where not given).
    void setTitleTextAttributes(TextAttributes attributes);

    // What the bar shows now (the top item's), as subviews.
    const Label& titleLabel() const { return *m_titleLabel; }
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    const std::shared_ptr<View>& rightView() const { return m_rightView; }

    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;

private:
    void itemDidChange(NavigationItem& item, bool animated) override;
    void adopt(const std::shared_ptr<NavigationItem>& item);
    void release(const std::shared_ptr<NavigationItem>& item);
    void showTopItem(bool animated);
    void replaceShownView(std::shared_ptr<View>& shown, const std::shared_ptr<View>& next, bool animated);
    void updateAppearance();

    std::vector<std::shared_ptr<NavigationItem>> m_items;
    bool m_translucent = true;
    std::optional<Color> m_barTintColor;
    TextAttributes m_titleAttributes;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<View> m_leftView;
    std::shared_ptr<View> m_rightView;
};

} // namespace platform
