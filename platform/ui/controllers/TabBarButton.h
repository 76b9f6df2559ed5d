#pragma once

#include <memory>

#include "platform/ui/views/Control.h"

namespace platform {

class ImageView;
class Label;
class TabBarItem;

// One tab's button in a tab bar: the item's image above its title, and its badge at the
// image's top right corner. Selected, it shows the selected image and the selected
// state's title attributes.
class TabBarButton : public Control {
public:
    static constexpr double titleFontSize = 10;

    explicit TabBarButton(std::shared_ptr<TabBarItem> item);

    const std::shared_ptr<TabBarItem>& item() const { return m_item; }
    const ImageView& imageView() const { return *m_imageView; }
    const Label& titleLabel() const { return *m_titleLabel; }
    // Hidden without a badge value.
    const Label& badgeLabel() const { return *m_badgeLabel; }

    // Shows the item as it is now; the tints colour titles without attributes of their own.
    void refresh(const Color& selectedTint, const Color& unselectedTint);

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<TabBarItem> m_item;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_badgeLabel;
};

} // namespace platform
