#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/drawing/AffineTransform.h"
#include "platform/ui/motion/Animation.h"
#include "platform/ui/drawing/Color.h"
#include "platform/ui/drawing/ContentMode.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/views/AnimationGroup.h"
#include "platform/ui/views/Layer.h"

namespace platform {

class GestureRecognizer;
class Window;

// The keys the interface answers itself (the rest go to a page, or nowhere). Back is
// the desktop's "go back" (Alt+Left, the pointer's back button).
enum class Key { Tab, BackTab, Enter, Space, Escape, Left, Right, Up, Down, Back };

// How a view's frame follows a change of its superview's size: the flexible parts of
// each axis share the change in proportion to their sizes.
enum class Autoresizing : unsigned {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
constexpr Autoresizing operator|(Autoresizing a, Autoresizing b) {
    return static_cast<Autoresizing>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool contains(Autoresizing mask, Autoresizing flag) {
    return (static_cast<unsigned>(mask) & static_cast<unsigned>(flag)) != 0;
}

// A rectangle of the interface and the tree it heads. Views are made with
// std::make_shared; a superview owns its subviews, and the back references (superview,
// window) do not own.
//
// Geometry is the platform's: `center` in the superview's coordinates, `bounds` in the
// view's own (its origin is the scroll position), a transform about the centre; the frame
// is derived from those three.
class View : public std::enable_shared_from_this<View>, public detail::AnimationTarget {
public:
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry.
    Rect frame() const;
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds);
    const Point& center() const { return m_center; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform& transform);

    // The tree. Adding a view that has a superview moves it; adding it to its own
    // superview brings it to the front.
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const; // true for the view itself
    Window* window() const { return m_window; }

    // Appearance.
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer->setMasksToBounds(clips); }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { m_contentMode = mode; }
    // The view's own tint, else its superview's, else the system blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    // The tint set on this view itself, if any.
    const std::optional<Color>& ownTintColor() const { return m_tintColor; }
    Layer& layer() const { return *m_layer; }

    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    const std::optional<std::string>& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::optional<std::string> label) { m_accessibilityLabel = std::move(label); }
    bool isAccessibilityElement() const { return m_accessibilityElement; }
    void setIsAccessibilityElement(bool element) { m_accessibilityElement = element; }
    // A modal view keeps the keyboard to itself while it is shown: nothing behind it gets
    // a key (KeyboardFocus).
    bool accessibilityViewIsModal() const { return m_accessibilityViewIsModal; }
    void setAccessibilityViewIsModal(bool modal) { m_accessibilityViewIsModal = modal; }
    // Escape on a modal view: its cancel, where it has one. Answers whether it acted.
    virtual bool accessibilityPerformEscape() { return false; }

    // Keyboard. Whether the keyboard focus may rest on this view (controls that take
    // presses), and a key offered to the focused view and then to its superviews until
    // one answers true.
    virtual bool canBecomeFocused() const { return false; }
    virtual bool keyPressed(Key) { return false; }

    // Layout. A size change of the bounds resizes the subviews by their masks and asks for
    // layout; the run loop lays out views that asked on its next turn.
    Autoresizing autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(Autoresizing mask) { m_autoresizingMask = mask; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Runs layoutSubviews here and below where it was asked for, parents first.
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Coordinates. A null view stands for the root of this view's tree (the window).
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // Input. hitTest takes a point in this view's coordinates and answers the front-most
    // view that takes touches there, skipping hidden, transparent (alpha below 0.01) and
    // non-interactive views and their subviews.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Touches delivered to the hit view, in its coordinates. Views ignore them by default.
    virtual void touchesBegan(Point) {}
    virtual void touchesMoved(Point) {}
    virtual void touchesEnded(Point) {}
    virtual void touchesCancelled() {}
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Animation. The changes run at once; the animated properties they set (frame, bounds,
    // center, alpha, backgroundColor, transform) then move from their old values to the
    // new ones on the main run loop's clock, reading as the values in between meanwhile.
    // The completion always runs on a later turn of the run loop. A duration of 0 (and no
    // delay) applies the changes at once.
    static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                        AnimationCompletion completion = {});
    static void animate(double duration, const std::function<void()>& changes, AnimationCompletion completion = {});
    // Changes made in `changes` happen at once, also inside another animation's block
    // (a delegate that answers a scroll step the block caused, say).
    static void performWithoutAnimation(const std::function<void()>& changes);
    bool isAnimating(AnimatedProperty property) const;
    bool hasAnimations() const { return !m_animations.empty(); }
    // Ends every animation of this view where it stands; completions get false.
    void removeAllAnimations();

protected:
    // Lays out the subviews; called by layoutIfNeeded.
    virtual void layoutSubviews() {}
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}
    // After every change of the bounds (also by an animation step).
    virtual void boundsDidChange(const Rect& /*oldBounds*/) {}
    virtual void tintColorDidChange() {}
    // A window makes itself the window of its tree.
    void becomeWindow(Window* window);

private:
    struct RunningAnimation {
        AnimatedProperty property;
        std::weak_ptr<detail::AnimationGroup> group;
    };

    AnimatedValue animatedValue(AnimatedProperty property) const;
    // A setter's change: recorded by an animation being built, else it ends a running
    // animation of the property.
    void changeAnimated(AnimatedProperty property, const AnimatedValue& value);
    void storeAnimated(AnimatedProperty property, const AnimatedValue& value) override;
    void attachAnimation(AnimatedProperty property, const std::shared_ptr<detail::AnimationGroup>& group) override;
    void detachAnimation(AnimatedProperty property, const detail::AnimationGroup* group) override;
    void interruptAnimation(AnimatedProperty property) override;

    void resizeSubviews(Size oldSize);
    void autoresize(Size oldSuperSize, Size newSuperSize);
    void insertSubviewAt(std::shared_ptr<View> view, std::size_t index);
    void setWindowOfTree(Window* window);
    void notifyTintChange();
    std::pair<Point, Rect> geometryForFrame(const Rect& frame) const;
    void scheduleLayout();
    Point pointToSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;
    Point pointToRoot(Point point) const;
    Point pointFromRoot(Point point) const;

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    Color m_backgroundColor = Color::clear();
    double m_alpha = 1;
    bool m_hidden = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    std::optional<Color> m_tintColor;
    std::shared_ptr<Layer> m_layer;
    long m_tag = 0;
    bool m_userInteractionEnabled = true;
    std::optional<std::string> m_accessibilityLabel;
    bool m_accessibilityElement = false;
    bool m_accessibilityViewIsModal = false;
    Autoresizing m_autoresizingMask = Autoresizing::None;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = false;
    bool m_layoutScheduled = false;

    View* m_superview = nullptr;
    Window* m_window = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    std::vector<RunningAnimation> m_animations;
};

} // namespace platform
