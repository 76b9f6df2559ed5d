#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/views/View.h"
#include "platform/ui/controllers/TabBarItem.h"

namespace platform {

class Image;
class ImageView;
class TabBarButton;

// The bar of tabs at the bottom of a tab bar controller: one button per item, side by
// side in equal widths. A tap on a button goes to the tap handler (the controller), which
// decides the selection.
class TabBar : public View, private TabBarItem::Observer {
public:
    static constexpr double height = 49;
    using TapHandler = std::function<void(std::size_t index)>;

    explicit TabBar(const Rect& frame = {});
    ~TabBar() override;

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    const std::shared_ptr<TabBarItem>& selectedItem() const { return m_selectedItem; }
    // An item that is not among the items selects none.
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    void setItemTapHandler(TapHandler handler) { m_tapHandler = std::move(handler); }
    const std::vector<std::shared_ptr<TabBarButton>>& itemButtons() const { return m_buttons; }

    // Selected items take tintColor(); the others the unselected tint (grey by default).
    void setUnselectedItemTintColor(std::optional<Color> color);
    // The background colour (a near-white when none is set), drawn see-through when
    // translucent; a background image covers it.
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    void setBackgroundImage(std::shared_ptr<Image> image);

    Size sizeThatFits(Size size) const override;

protected:
    void layoutSubviews() override;
    void tintColorDidChange() override;

private:
    void itemDidChange(const TabBarItem& item) override;
    void rebuildButtons();
    void refreshButtons();
    void updateBackground();

    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::shared_ptr<TabBarItem> m_selectedItem;
    std::vector<std::shared_ptr<TabBarButton>> m_buttons;
    std::shared_ptr<ImageView> m_backgroundImageView;
    TapHandler m_tapHandler;
    std::optional<Color> m_unselectedTint;
    std::optional<Color> m_barTintColor;
    bool m_translucent = true;
};

} // namespace platform
