#pragma once

#include <memory>

namespace platform {

class View;

// An item of a navigation bar, shown by its custom view (the system's bar buttons are
// image buttons made by the system itself). The bar places the view; its target and
// action are the view's own.
class BarButtonItem {
public:
    explicit BarButtonItem(std::shared_ptr<View> customView) : m_customView(std::move(customView)) {}

    const std::shared_ptr<View>& customView() const { return m_customView; }

private:
    std::shared_ptr<View> m_customView;
};

} // namespace platform
