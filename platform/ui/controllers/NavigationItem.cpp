/*
 * Holds what a bar shows for one controller and tells its single observer, if any, of each change.
 * Title and title view changes always report as unanimated; side items pass on their animated
 * flag.
 */
#include "platform/ui/controllers/NavigationItem.h"

#include "platform/ui/controllers/BarButtonItem.h"

namespace platform {

NavigationItem::NavigationItem(std::optional<std::string> title) : m_title(std::move(title)) {}

NavigationItem::~NavigationItem() = default;

void NavigationItem::setTitle(std::optional<std::string> title) {
    m_title = std::move(title);
    changed(false);
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    m_titleView = std::move(view);
    changed(false);
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, Animated animated) {
    setBarItem(Side::Left, std::move(item), animated == Animated::Yes);
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, Animated animated) {
    setBarItem(Side::Right, std::move(item), animated == Animated::Yes);
}

void NavigationItem::setBarItem(Side side, std::shared_ptr<BarButtonItem> item, bool animated) {
    (side == Side::Left ? m_left : m_right) = item;
    // Each side change is also appended to the history that barItemChanges returns, including a
    // side emptied with null.
    m_changes.push_back({side, std::move(item), animated});
    changed(animated);
}

void NavigationItem::changed(bool animated) {
    if (m_observer) m_observer->itemDidChange(*this, animated);
}

} // namespace platform
