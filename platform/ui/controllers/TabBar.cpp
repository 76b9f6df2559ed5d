/*
 * Lays out one TabBarButton per item in equal-width columns over an optional background image. It
 * keeps the buttons in step with the selection, the tints and each item's own changes, which it
 * hears by observing every item it holds. setItems rebuilds the buttons, while selection, tint and
 * item changes only refresh them. A tap reports the button's index to the handler and does not
 * select, so the owner decides the selection.
 */
#include "platform/ui/controllers/TabBar.h"

#include <algorithm>

#include "platform/ui/views/BarBackground.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/controllers/TabBarButton.h"

namespace platform {
namespace {

constexpr Color defaultUnselectedTint = Color::white(0.57);

} // namespace

TabBar::TabBar(const Rect& frame) : View(frame), m_backgroundImageView(std::make_shared<ImageView>()) {
    // Hidden until an image is set, so the background colour shows through.
    m_backgroundImageView->setHidden(true);
    addSubview(m_backgroundImageView);
    updateBackground();
}

TabBar::~TabBar() {
    // Detaches from every item so no item keeps notifying a destroyed bar.
    for (auto& item : m_items) stopObserving(*item);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    // Null entries are dropped before observing, since every held item is dereferenced.
    std::erase(items, nullptr);
    for (auto& item : m_items) stopObserving(*item);
    m_items = std::move(items);
    for (auto& item : m_items) observe(*item);
    // A selection that is no longer among the items is cleared: with a selected, replacing [a, b]
    // by [b, c] leaves none selected.
    if (std::find(m_items.begin(), m_items.end(), m_selectedItem) == m_items.end()) m_selectedItem = nullptr;
    rebuildButtons();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    bool known = std::find(m_items.begin(), m_items.end(), item) != m_items.end();
    m_selectedItem = known ? item : nullptr;
    refreshButtons();
}

void TabBar::itemDidChange(const TabBarItem&) { refreshButtons(); }

void TabBar::rebuildButtons() {
    for (auto& button : m_buttons) button->removeFromSuperview();
    m_buttons.clear();
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        auto button = std::make_shared<TabBarButton>(m_items[index]);
        // The index is fixed when the button is built; setItems rebuilds every button, so the
        // indices stay matched to m_items.
        button->addAction(ControlEvent::TouchUpInside, [this, index]() {
            if (m_tapHandler) m_tapHandler(index);
        });
        addSubview(button);
        m_buttons.push_back(std::move(button));
    }
    refreshButtons();
    setNeedsLayout();
    layoutIfNeeded();
}

void TabBar::refreshButtons() {
    Color selectedTint = tintColor();
    Color unselectedTint = m_unselectedTint.value_or(defaultUnselectedTint);
    for (auto& button : m_buttons) {
        button->setSelected(button->item() == m_selectedItem);
        button->refresh(selectedTint, unselectedTint);
    }
}

void TabBar::tintColorDidChange() { refreshButtons(); }

void TabBar::setUnselectedItemTintColor(std::optional<Color> color) {
    m_unselectedTint = color;
    refreshButtons();
}

void TabBar::setBarTintColor(std::optional<Color> color) {
    m_barTintColor = color;
    updateBackground();
}

void TabBar::setTranslucent(bool translucent) {
    m_translucent = translucent;
    updateBackground();
}


void TabBar::setBackgroundImage(std::shared_ptr<Image> image) {
    m_backgroundImageView->setHidden(!image);
    m_backgroundImageView->setImage(std::move(image));
}

void TabBar::updateBackground() {
    setBackgroundColor(barBackgroundColor(m_barTintColor, m_translucent));
}

Size TabBar::sizeThatFits(Size size) const { return {size.width, height}; }

void TabBar::layoutSubviews() {
    m_backgroundImageView->setFrame(bounds());
    if (m_buttons.empty()) return;
    // Example: 320 points wide with 4 buttons gives each 80, placed at x = 0, 80, 160 and 240.
    double width = bounds().width() / double(m_buttons.size());
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        m_buttons[index]->setFrame({width * double(index), 0, width, bounds().height()});
    }
}

} // namespace platform
