/*
 * Shows the top item of a stack of navigation items. Any change to the stack, or to the top item
 * as heard through the NavigationItem::Observer hook, goes through showTopItem. It swaps the
 * title, title view and side views in as subviews and lays them out at once. The bar observes each
 * item it holds from adopt until release or its own destruction. The appearance setters store
 * their value, then reapply background, font and colour together through updateAppearance.
 */
#include "platform/ui/controllers/NavigationBar.h"

#include <algorithm>

#include "platform/ui/views/BarBackground.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/foundation/TextBounds.h"
#include "platform/ui/views/Label.h"

namespace platform {
namespace {

std::shared_ptr<View> customViewOf(const std::shared_ptr<BarButtonItem>& item) {
    return item ? item->customView() : nullptr;
}

} // namespace

// The title label is a lasting subview; applying the appearance here gives it its font and colour
// before any item is shown.
NavigationBar::NavigationBar(const Rect& frame) : View(frame), m_titleLabel(std::make_shared<Label>()) {
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
    updateAppearance();
}

NavigationBar::~NavigationBar() {
    // Items may outlive the bar, so each is told to drop it as observer; an item since taken by
    // another bar keeps that bar.
    for (auto& item : m_items) stopObserving(*item);
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, Animated animation) {
    const bool animated = animation == Animated::Yes;
    // Null entries are dropped, so adopt, release and the observer calls can dereference every
    // stored item.
    std::erase(items, nullptr);
    // Old items are released before new ones are adopted, so an item in both lists ends up
    // observed by this bar rather than cleared.
    for (auto& item : m_items) release(item);
    m_items = std::move(items);
    for (auto& item : m_items) adopt(item);
    showTopItem(animated);
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, Animated animation) {
    const bool animated = animation == Animated::Yes;
    if (!item) return;
    adopt(item);
    m_items.push_back(std::move(item));
    showTopItem(animated);
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool animated) {
    if (m_items.empty()) return nullptr;
    auto popped = m_items.back();
    m_items.pop_back();
    release(popped);
    showTopItem(animated);
    return popped;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const { return m_items.empty() ? nullptr : m_items.back(); }

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

// An item shows in one bar at a time: the last that took it.
void NavigationBar::adopt(const std::shared_ptr<NavigationItem>& item) { observe(*item); }

void NavigationBar::release(const std::shared_ptr<NavigationItem>& item) { stopObserving(*item); }

void NavigationBar::itemDidChange(NavigationItem& item, bool animated) {
    // Changes to items below the top are not shown now; showTopItem reads them again once that
    // item becomes the top.
    if (topItem().get() == &item) showTopItem(animated);
}

void NavigationBar::showTopItem(bool animated) {
    auto top = topItem();
    std::shared_ptr<View> titleView = top ? top->titleView() : nullptr;
    // The title view is swapped without a fade whatever animated says; only the side views fade.
    replaceShownView(m_titleView, titleView, false);
    m_titleLabel->setHidden(titleView != nullptr);
    std::optional<std::string> title;
    if (top && top->title()) title = boundedText(*top->title(), maximumTitleBytes);
    m_titleLabel->setText(std::move(title));
    replaceShownView(m_leftView, customViewOf(top ? top->leftBarButtonItem() : nullptr), animated);
    replaceShownView(m_rightView, customViewOf(top ? top->rightBarButtonItem() : nullptr), animated);
    setNeedsLayout();
    layoutIfNeeded();
}

// An animated change fades the new view in; the old one goes at once.
void NavigationBar::replaceShownView(std::shared_ptr<View>& shown, const std::shared_ptr<View>& next, bool animated) {
    if (shown == next) return;
    // The old view is removed only while this bar is still its superview, so a view that has since
    // moved to another parent stays there.
    if (shown && shown->superview() == this) shown->removeFromSuperview();
    shown = next;
    if (!next) return;
    addSubview(next);
    if (animated) {
        next->setAlpha(0);
        View::animate(itemFadeDuration, [next]() { next->setAlpha(1); });
    } else {
        next->setAlpha(1);
    }
}

void NavigationBar::setTranslucent(bool translucent) {
    m_translucent = translucent;
    updateAppearance();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    m_barTintColor = color;
    updateAppearance();
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
    m_titleAttributes = std::move(attributes);
    updateAppearance();
    setNeedsLayout();
}

void NavigationBar::updateAppearance() {
    setBackgroundColor(barBackgroundColor(m_barTintColor, m_translucent));
    m_titleLabel->setFont(m_titleAttributes.font.value_or(Font::boldSystemFont(17)));
    m_titleLabel->setTextColor(m_titleAttributes.foregroundColor.value_or(Color::black()));
}

// The bar takes whatever width it is offered, at the fixed height of 44.
Size NavigationBar::sizeThatFits(Size size) const { return {size.width, height}; }

void NavigationBar::layoutSubviews() {
    double width = bounds().width();
    double barHeight = bounds().height();
    auto centredVertically = [barHeight](const View& view, double x) {
        Size size = view.frame().size;
        return Rect(x, (barHeight - size.height) / 2, size.width, size.height);
    };
    double leftEnd = edgeMargin;
    double rightStart = width - edgeMargin;
    if (m_leftView) {
        m_leftView->setFrame(centredVertically(*m_leftView, edgeMargin));
        leftEnd = m_leftView->frame().maxX() + edgeMargin;
    }
    if (m_rightView) {
        m_rightView->setFrame(centredVertically(*m_rightView, width - edgeMargin - m_rightView->frame().width()));
        rightStart = m_rightView->frame().minX() - edgeMargin;
    }
    // The title stays centred in the bar, narrowed to clear the side items.
    double room = std::max(0.0, 2 * std::min(width / 2 - leftEnd, rightStart - width / 2));
    // The title view keeps its own size and is centred without narrowing; room limits only the
    // label.
    if (m_titleView) {
        Size size = m_titleView->frame().size;
        m_titleView->setFrame({(width - size.width) / 2, (barHeight - size.height) / 2, size.width, size.height});
    }
    Size natural = m_titleLabel->sizeThatFits({0, 0});
    // For a 320-wide bar with a 60-wide left view and no right view, leftEnd is 76 and rightStart
    // is 312, so room is 2 × min(84, 152) = 168. A title 200 wide is narrowed to 168 and placed at
    // x = 76.
    double titleWidth = std::min(natural.width, room);
    m_titleLabel->setFrame({(width - titleWidth) / 2, (barHeight - natural.height) / 2, titleWidth, natural.height});
}

} // namespace platform
