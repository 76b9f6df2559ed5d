#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/views/View.h"

namespace platform {

class Window;

// Where the keyboard stands in a window's tree, and what the interface's own keys do.
//
// The focus rests on a stop: a view that can become focused (an enabled control) or a
// page (a view that takes the keyboard itself, as the owner tells; its keys are not
// handled here), shown where the pointer could tap its middle (not hidden, not covered).
// - A modal view shown (accessibilityViewIsModal) keeps the focus inside itself: the
//   focus moves to its first stop (to the view itself while it has none) when it comes,
//   and back to where it was when it goes. Escape is its cancel; every key ends there.
// - Tab and Shift+Tab, and the arrows on a control, go round the stops in reading order
//   (top to bottom, then left to right); Enter and Space press the focused control;
//   Back presses the left button of the front-most navigation bar, as a tap would.
// - Outside a modal view, a focus that rests on no stop (or on a page no longer in front)
//   goes to the front-most page, so that typed text always has a page to go to.
class KeyboardFocus {
public:
    using IsPage = std::function<bool(const View&)>;

    explicit KeyboardFocus(Window& window, IsPage isPage = {});

    // The view the focus rests on, after bringing it in line with the tree.
    std::shared_ptr<View> focused();
    // Moves the focus there (a page clicked, say) when it is a stop where keys may go now.
    void setFocused(const std::shared_ptr<View>& view);
    // The front-most modal view shown, or null.
    std::shared_ptr<View> modalView() const;
    // The stops the focus may move to now (inside the modal view, if one is shown), in
    // reading order.
    std::vector<std::shared_ptr<View>> stops() const;
    bool isPage(const View& view) const { return m_isPage && m_isPage(view); }

    // Brings the focus in line with the tree: into a modal view that came, back from one
    // that went, off a view that went.
    void update();
    // A key pressed (not one repeating while held): offered to the focused view and its
    // superviews first. Answers whether the key was taken; inside a modal view, always.
    bool press(Key key);

private:
    struct Modal {
        std::weak_ptr<View> view;
        std::weak_ptr<View> focusBefore;
    };

    bool isStop(const View& view) const;
    bool isTappable(const View& view) const;
    bool isValidFocus(const std::shared_ptr<View>& view, const std::shared_ptr<View>& modal) const;
    std::shared_ptr<View> frontPage() const;
    bool move(int step);
    bool pressBack();

    Window& m_window;
    IsPage m_isPage;
    std::weak_ptr<View> m_focused;
    // The modal views shown, back to front, each with the focus it took over.
    std::vector<Modal> m_modals;
};

} // namespace platform
