#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/motion/Animation.h"

namespace platform {

class BarButtonItem;
class View;

// What a navigation bar shows for one controller: a title (or a title view) and a bar
// button item on either side. Changes reach the bar that shows the item at once.
class NavigationItem : public std::enable_shared_from_this<NavigationItem> {
public:
    enum class Side { Left, Right };
    // One change of a side's item, in the order made (tests read whether it was animated).
    struct BarItemChange {
        Side side;
        std::shared_ptr<BarButtonItem> item; // null: the side was emptied
        bool animated;
    };
    // Hears of each change of the items it observes (the bar that shows them). An item has
    // one observer at a time: the last that took it.
    class Observer {
    public:
        virtual void itemDidChange(NavigationItem& item, bool animated) = 0;

    protected:
        ~Observer() = default;
        void observe(NavigationItem& item) { item.m_observer = this; }
        void stopObserving(NavigationItem& item) {
            if (item.m_observer == this) item.m_observer = nullptr;
        }
    };

    explicit NavigationItem(std::optional<std::string> title = {});
    ~NavigationItem();
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::optional<std::string>& title() const { return m_title; }
    void setTitle(std::optional<std::string> title);
    // Shown in place of the title when set.
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);

    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, Animated animated = Animated::No);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, Animated animated = Animated::No);
    const std::vector<BarItemChange>& barItemChanges() const { return m_changes; }

private:
    void setBarItem(Side side, std::shared_ptr<BarButtonItem> item, bool animated);
    void changed(bool animated);

    std::optional<std::string> m_title;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<BarButtonItem> m_left;
    std::shared_ptr<BarButtonItem> m_right;
    std::vector<BarItemChange> m_changes;
    Observer* m_observer = nullptr; // cleared by the observer when it lets go
};

} // namespace platform
