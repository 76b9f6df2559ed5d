/*
 * Stores one tab's title, images, badge and per-state title attributes. Each setter that changes
 * what a bar draws ends in changed(), which reports the item to its single observer. The tag
 * setter in the header does not report.
 */
#include "platform/ui/controllers/TabBarItem.h"

namespace platform {

TabBarItem::TabBarItem(std::optional<std::string> title, std::shared_ptr<Image> image,
                       std::shared_ptr<Image> selectedImage)
    : m_title(std::move(title)), m_image(std::move(image)), m_selectedImage(std::move(selectedImage)) {}

TabBarItem::~TabBarItem() = default;

void TabBarItem::setTitle(std::optional<std::string> title) {
    m_title = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image) {
    m_image = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image) {
    m_selectedImage = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
    m_badgeValue = std::move(value);
    changed();
}

// The state's integer value is the map key, so attributes belong to that exact state value. A null
// optional erases the entry, and titleTextAttributesForState then answers nullopt for that state.
void TabBarItem::setTitleTextAttributes(std::optional<TextAttributes> attributes, ControlState state) {
    auto key = static_cast<unsigned>(state);
    if (attributes) {
        m_titleAttributes[key] = std::move(*attributes);
    } else {
        m_titleAttributes.erase(key);
    }
    changed();
}

std::optional<TextAttributes> TabBarItem::titleTextAttributesForState(ControlState state) const {
    auto found = m_titleAttributes.find(static_cast<unsigned>(state));
    if (found == m_titleAttributes.end()) return std::nullopt;
    return found->second;
}

// With no observer the change is only stored. The pointer is cleared by the observer's
// stopObserving, never here.
void TabBarItem::changed() {
    if (m_observer) m_observer->itemDidChange(*this);
}

} // namespace platform
