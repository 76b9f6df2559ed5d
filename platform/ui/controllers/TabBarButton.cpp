/*
 * Draws one tab: the item's image centred near the top, its title pinned to the bottom, and a
 * badge over the image's top right corner. refresh reads everything from the item each time and
 * picks image, tint and title attributes by the selected state. It then lays out at once, so it
 * must be called again after any selection or item change.
 */
#include "platform/ui/controllers/TabBarButton.h"

#include <algorithm>

#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/TabBarItem.h"

namespace platform {
namespace {

constexpr double imageTop = 5;
constexpr double titleBottomMargin = 2;
constexpr double badgeHeight = 18;
constexpr Color badgeColor = Color::rgb8(255, 59, 48);

} // namespace

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item)
    : m_item(std::move(item)), m_imageView(std::make_shared<ImageView>()), m_titleLabel(std::make_shared<Label>()),
      m_badgeLabel(std::make_shared<Label>()) {
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_badgeLabel->setTextAlignment(TextAlignment::Center);
    m_badgeLabel->setFont(Font::systemFont(13));
    m_badgeLabel->setTextColor(Color::white());
    m_badgeLabel->setBackgroundColor(badgeColor);
    // Half the height makes the badge's ends fully round; clipping keeps its background inside
    // those corners.
    m_badgeLabel->layer().setCornerRadius(badgeHeight / 2);
    m_badgeLabel->setClipsToBounds(true);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    addSubview(m_badgeLabel);
}

void TabBarButton::refresh(const Color& selectedTint, const Color& unselectedTint) {
    bool selected = isSelected();
    ControlState state = selected ? ControlState::Selected : ControlState::Normal;
    Color tint = selected ? selectedTint : unselectedTint;
    // Without attributes for the state, the title uses the default font and the tint.
    TextAttributes attributes = m_item->titleTextAttributesForState(state).value_or(TextAttributes{});

    // A bar draws its items' images in the tint, unless an image asks to keep its colours.
    auto image = selected ? m_item->selectedImage() : m_item->image();
    // Only Automatic images are converted; an image already given another mode keeps it.
    if (image && image->renderingMode() == ImageRenderingMode::Automatic) {
        image = image->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
    }
    m_imageView->setImage(image);
    m_imageView->setTintColor(tint);
    m_titleLabel->setText(m_item->title());
    m_titleLabel->setFont(attributes.font.value_or(Font::systemFont(titleFontSize)));
    m_titleLabel->setTextColor(attributes.foregroundColor.value_or(tint));
    m_badgeLabel->setText(m_item->badgeValue());
    m_badgeLabel->setHidden(!m_item->badgeValue());
    setNeedsLayout();
    layoutIfNeeded();
}

void TabBarButton::layoutSubviews() {
    double width = bounds().width();
    Size imageSize = m_imageView->image() ? m_imageView->image()->size() : Size{};
    m_imageView->setFrame({(width - imageSize.width) / 2, imageTop, imageSize.width, imageSize.height});
    // The label's natural size; a title wider than the button is narrowed to the button's width.
    Size titleSize = m_titleLabel->sizeThatFits({0, 0});
    double titleWidth = std::min(titleSize.width, width);
    m_titleLabel->setFrame({(width - titleWidth) / 2, bounds().height() - titleBottomMargin - titleSize.height,
                            titleWidth, titleSize.height});
    Size badgeText = m_badgeLabel->sizeThatFits({0, 0});
    // At least as wide as tall, so a one-character badge is a circle; longer text gets half a
    // height of padding, e.g. 20 points of text gives 29.
    double badgeWidth = std::max(badgeHeight, badgeText.width + badgeHeight / 2);
    // Placed from the image frame set above, so the image must be laid out first.
    m_badgeLabel->setFrame({m_imageView->frame().maxX() - badgeHeight / 2, 2, badgeWidth, badgeHeight});
}

} // namespace platform
