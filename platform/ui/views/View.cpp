/*
 * Keeps each view's geometry as a centre, bounds and transform, and derives the frame from them.
 * Every animated setter goes through changeAnimated: an animation group being built records the
 * old and new values, and otherwise the change ends any running animation of that property.
 * storeAnimated writes the value, and a change of bounds size autoresizes the subviews and asks
 * for layout. Tree edits keep the superview and window back pointers in step and call the move
 * hooks in a fixed order. Coordinate conversion walks the superview chain through the root, and
 * hit testing tries subviews front-most first.
 */
#include "platform/ui/views/View.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/views/AnimationGroup.h"
#include "platform/ui/motion/GestureRecognizer.h"

namespace platform {

// The body runs after every member has its default, so geometryForFrame sees the default bounds
// and transform. layoutIfNeeded lays the view out later, or insertSubviewAt does once it is added,
// because weak_from_this is still empty here and scheduleLayout cannot post yet.
View::View(const Rect& frame) : m_layer(std::make_shared<Layer>()) {
    std::tie(m_center, m_bounds) = geometryForFrame(frame);
    m_needsLayout = true;
}

// Subviews and recognizers may be held elsewhere and outlive this view, so their non-owning back
// pointers are cleared. Each subview tree also gets its window hooks for leaving the window.
View::~View() {
    for (auto& recognizer : m_gestureRecognizers) recognizer->m_view = nullptr;
    for (auto& subview : m_subviews) {
        subview->m_superview = nullptr;
        subview->setWindowOfTree(nullptr);
    }
}

// --- Geometry ---------------------------------------------------------------------------

Rect View::frame() const {
    // The bounds size is centred on the origin, run through the transform about that centre, then
    // moved to the centre. For example, bounds 100x50 with centre (200,100) and the identity
    // transform give the frame (150,75,100,50).
    Rect local{-m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height()};
    Rect placed = m_transform.isIdentity() ? local : m_transform.apply(local);
    return placed.offsetBy(m_center.x, m_center.y);
}

// This is the inverse of frame(). The centre becomes the frame's centre and the bounds keep their
// origin (the scroll position). Under a pure scale with a = d = 2, a 200x100 frame gives 100x50
// bounds. Under any other transform only the centre follows the frame.
std::pair<Point, Rect> View::geometryForFrame(const Rect& frame) const {
    Size size = frame.size;
    if (!m_transform.isIdentity()) {
        // Only a scale can be undone; under other transforms the size stays.
        bool scaleOnly = m_transform.b == 0 && m_transform.c == 0 && m_transform.a != 0 && m_transform.d != 0;
        size = scaleOnly ? Size{frame.width() / std::fabs(m_transform.a), frame.height() / std::fabs(m_transform.d)}
                         : m_bounds.size;
    }
    return {frame.center(), Rect{m_bounds.origin, size}};
}

// Both values go through changeAnimated, so one animation block captures the move and the resize
// together.
void View::setFrame(const Rect& frame) {
    auto [center, bounds] = geometryForFrame(frame);
    changeAnimated(AnimatedProperty::Center, center);
    changeAnimated(AnimatedProperty::Bounds, bounds);
}

void View::setBounds(const Rect& bounds) { changeAnimated(AnimatedProperty::Bounds, bounds); }
void View::setCenter(Point center) { changeAnimated(AnimatedProperty::Center, center); }
void View::setTransform(const AffineTransform& transform) { changeAnimated(AnimatedProperty::Transform, transform); }
void View::setBackgroundColor(const Color& color) { changeAnimated(AnimatedProperty::BackgroundColor, color); }
// Out-of-range values are pinned: 1.5 is stored as 1 and -0.2 as 0.
void View::setAlpha(double alpha) { changeAnimated(AnimatedProperty::Alpha, std::clamp(alpha, 0.0, 1.0)); }

// This is the current value, which an animation group records as the starting point of a change.
AnimatedValue View::animatedValue(AnimatedProperty property) const {
    switch (property) {
    case AnimatedProperty::Center: return m_center;
    case AnimatedProperty::Bounds: return m_bounds;
    case AnimatedProperty::Alpha: return m_alpha;
    case AnimatedProperty::BackgroundColor: return m_backgroundColor;
    case AnimatedProperty::Transform: return m_transform;
    }
    return m_alpha;
}

// The old value is read (inside record) before storeAnimated overwrites it. Outside a capturing
// group, a plain set stops an animation of the same property so that it cannot later overwrite the
// new value.
void View::changeAnimated(AnimatedProperty property, const AnimatedValue& value) {
    if (auto* group = detail::AnimationGroup::capturing()) {
        group->record(weak_from_this(), property, animatedValue(property), value);
    } else {
        interruptAnimation(property);
    }
    storeAnimated(property, value);
}

// Animation steps also write through here, so boundsDidChange fires on every frame of a bounds
// animation. A change of origin alone, such as scrolling from (0,0) to (0,30), skips the resize
// and layout and only reports boundsDidChange.
void View::storeAnimated(AnimatedProperty property, const AnimatedValue& value) {
    switch (property) {
    case AnimatedProperty::Center: m_center = std::get<Point>(value); break;
    case AnimatedProperty::Alpha: m_alpha = std::get<double>(value); break;
    case AnimatedProperty::BackgroundColor: m_backgroundColor = std::get<Color>(value); break;
    case AnimatedProperty::Transform: m_transform = std::get<AffineTransform>(value); break;
    case AnimatedProperty::Bounds: {
        Rect old = m_bounds;
        m_bounds = std::get<Rect>(value);
        if (old.size != m_bounds.size) {
            // The old size is passed so that each subview can work out the change from it.
            resizeSubviews(old.size);
            setNeedsLayout();
        }
        if (old != m_bounds) boundsDidChange(old);
        break;
    }
    }
}

// --- Animations -------------------------------------------------------------------------

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                   AnimationCompletion completion) {
    detail::AnimationGroup::run(duration, delay, options, changes, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& changes, AnimationCompletion completion) {
    animate(duration, 0, {}, changes, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    detail::AnimationGroup::runWithoutAnimation(changes);
}

// An entry whose group is already gone does not count as running.
bool View::isAnimating(AnimatedProperty property) const {
    return std::any_of(m_animations.begin(), m_animations.end(), [property](const RunningAnimation& running) {
        return running.property == property && !running.group.expired();
    });
}

// Groups call this when they start. Any earlier animation of the property is interrupted first, so
// at most one live entry exists per property.
void View::attachAnimation(AnimatedProperty property, const std::shared_ptr<detail::AnimationGroup>& group) {
    interruptAnimation(property);
    m_animations.push_back({property, group});
}

void View::detachAnimation(AnimatedProperty property, const detail::AnimationGroup* group) {
    std::erase_if(m_animations, [&](const RunningAnimation& running) {
        return running.property == property && running.group.lock().get() == group;
    });
}

// Entries whose group has already expired are dropped as well. The groups are told only after the
// list is updated, so anything interrupt calls back into on this view sees the list without those
// entries.
void View::interruptAnimation(AnimatedProperty property) {
    std::vector<std::shared_ptr<detail::AnimationGroup>> interrupted;
    std::erase_if(m_animations, [&](const RunningAnimation& running) {
        if (running.property != property) return false;
        if (auto group = running.group.lock()) interrupted.push_back(group);
        return true;
    });
    for (auto& group : interrupted) group->interrupt(this, property);
}

void View::removeAllAnimations() {
    // The list is emptied before any group is told, so calls from interrupt see no animations.
    // clear() leaves the moved-from vector known to be empty.
    auto running = std::move(m_animations);
    m_animations.clear();
    for (auto& animation : running) {
        if (auto group = animation.group.lock()) group->interrupt(this, animation.property);
    }
}

// --- Tree -------------------------------------------------------------------------------

void View::addSubview(std::shared_ptr<View> view) { insertSubviewAt(std::move(view), m_subviews.size()); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) { insertSubviewAt(std::move(view), index); }

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(), [sibling](const auto& v) { return v.get() == sibling; });
    // An unknown sibling puts the view on top.
    if (found == m_subviews.end()) return addSubview(std::move(view));
    std::size_t index = static_cast<std::size_t>(found - m_subviews.begin());
    // Moving a view from further back shifts the sibling one place forward.
    if (view && view->m_superview == this) {
        auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
        // With [A,B,C] and A placed below C, C's index 2 drops to 1. After A is erased, [B,C] gets
        // A at 1, giving [B,A,C].
        if (current < found) --index;
    }
    insertSubviewAt(std::move(view), index);
}

void View::bringSubviewToFront(const View* view) {
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(), [view](const auto& v) { return v.get() == view; });
    // The rotate moves the view to the end while the others keep their order: [A,B,C] becomes
    // [B,C,A]. A view that is not a subview leaves the list unchanged.
    if (found != m_subviews.end()) std::rotate(found, found + 1, m_subviews.end());
}

void View::insertSubviewAt(std::shared_ptr<View> view, std::size_t index) {
    // isDescendantOf counts the view itself, so this rejects both self-insertion and cycles.
    if (!view || isDescendantOf(view.get())) return; // a view cannot hold itself or an ancestor
    // A reorder within the same superview changes no parent, so no hooks run.
    if (view->m_superview == this) {
        auto current = std::find(m_subviews.begin(), m_subviews.end(), view);
        m_subviews.erase(current);
        // The erase shortened the list. addSubview's index, the old count, is therefore clamped to
        // the end, which brings the view to the front.
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
        return;
    }
    view->willMoveToSuperview(this);
    if (view->m_superview) {
        View* previous = view->m_superview;
        previous->willRemoveSubview(view.get());
        // The local `view` keeps the subview alive while the old superview drops its reference.
        std::erase(previous->m_subviews, view);
    }
    view->m_superview = this;
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    // The new tree's window is set before didAddSubview and didMoveToSuperview run, so those hooks
    // see it. Inherited tint may differ under the new superview. A view that asked for layout
    // before it could schedule gets scheduled now.
    view->setWindowOfTree(m_window);
    didAddSubview(view.get());
    view->didMoveToSuperview();
    view->notifyTintChange();
    if (view->m_needsLayout) view->scheduleLayout();
}

void View::removeFromSuperview() {
    if (!m_superview) return;
    // self keeps this view alive through the erase below and the hooks after it.
    auto self = shared_from_this(); // the superview's reference may be the last one
    View* previous = m_superview;
    willMoveToSuperview(nullptr);
    previous->willRemoveSubview(this);
    std::erase(previous->m_subviews, self);
    m_superview = nullptr;
    // Removal makes the view the root of its own tree, and so it leaves the window.
    setWindowOfTree(nullptr);
    didMoveToSuperview();
    notifyTintChange();
}

bool View::isDescendantOf(const View* view) const {
    for (const View* current = this; current; current = current->m_superview) {
        if (current == view) return true;
    }
    return false;
}

void View::becomeWindow(Window* window) { setWindowOfTree(window); }

void View::setWindowOfTree(Window* window) {
    // A tree already in this window is not walked again. Descendants are updated before this
    // view's didMoveToWindow, so that hook sees the whole tree moved.
    if (m_window == window) return;
    willMoveToWindow(window);
    m_window = window;
    for (auto& subview : m_subviews) subview->setWindowOfTree(window);
    didMoveToWindow();
}

// --- Appearance -------------------------------------------------------------------------

Color View::tintColor() const {
    if (m_tintColor) return *m_tintColor;
    return m_superview ? m_superview->tintColor() : Color::systemBlue();
}

void View::setTintColor(std::optional<Color> color) {
    m_tintColor = color;
    notifyTintChange();
}

void View::notifyTintChange() {
    tintColorDidChange();
    for (auto& subview : m_subviews) {
        // A subview with its own tint is skipped together with its subtree, because nothing there
        // inherits from above.
        if (!subview->m_tintColor) subview->notifyTintChange();
    }
}

// --- Layout -----------------------------------------------------------------------------

void View::setNeedsLayout() {
    m_needsLayout = true;
    scheduleLayout();
}

void View::scheduleLayout() {
    // The flag allows at most one posted task per view. The weak capture makes a task for a view
    // destroyed in the meantime do nothing. If there is no owning shared_ptr yet, the flag stays
    // clear so that a later call can post.
    if (m_layoutScheduled) return;
    std::weak_ptr<View> weak = weak_from_this();
    if (weak.expired()) return; // still being made; laid out once it is added or asked
    m_layoutScheduled = true;
    RunLoop::main().post([weak]() {
        if (auto view = weak.lock()) {
            // The flag is cleared before layout, so a request made during layout posts a fresh
            // pass.
            view->m_layoutScheduled = false;
            view->layoutIfNeeded();
        }
    });
}

void View::layoutIfNeeded() {
    if (m_needsLayout) {
        // The flag is cleared before layoutSubviews, so a setNeedsLayout made inside it is not
        // lost. Parents lay out before children, so children see their final bounds.
        m_needsLayout = false;
        layoutSubviews();
    }
    auto subviews = m_subviews; // layout may rearrange the tree
    for (auto& subview : subviews) subview->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const { return m_bounds.size; }

void View::sizeToFit() {
    Rect current = frame();
    // The frame's origin stays and only its size becomes what sizeThatFits answers.
    setFrame({current.origin, sizeThatFits(m_bounds.size)});
}

void View::resizeSubviews(Size oldSize) {
    if (!m_autoresizesSubviews) return;
    // The list is copied because boundsDidChange, which autoresize can trigger, may change the
    // tree.
    auto subviews = m_subviews;
    for (auto& subview : subviews) subview->autoresize(oldSize, m_bounds.size);
}

namespace {

// Shares `delta` among the flexible parts of one axis in proportion to their sizes
// (evenly when they have none). Parts: leading margin, length, trailing margin.
void shareChange(double delta, bool flexible[3], double parts[3]) {
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (flexible[i]) {
            total += parts[i];
            ++count;
        }
    }
    // For example, a delta of 30 shared by a flexible width of 100 and a right margin of 50 (total
    // 150) gives +20 and +10. No flexible part means no change. Flexible parts that are all zero
    // split the delta evenly.
    if (count == 0) return;
    for (int i = 0; i < 3; ++i) {
        if (flexible[i]) parts[i] += total > 0 ? delta * parts[i] / total : delta / count;
    }
}

} // namespace

void View::autoresize(Size oldSuperSize, Size newSuperSize) {
    if (m_autoresizingMask == Autoresizing::None) return;
    Rect current = frame();
    // The parts are measured against the old superview size. Only the new leading margin and
    // length are used to build the frame; the trailing margin just absorbs its share.
    double horizontal[3] = {current.x(), current.width(), oldSuperSize.width - current.maxX()};
    bool flexibleX[3] = {contains(m_autoresizingMask, Autoresizing::FlexibleLeftMargin),
                         contains(m_autoresizingMask, Autoresizing::FlexibleWidth),
                         contains(m_autoresizingMask, Autoresizing::FlexibleRightMargin)};
    // Suppose a superview widens from 300 to 360, and a view has x 50, width 200 and flexible left
    // and right margins of 50 each. Each margin gains 30, so x becomes 80, the width stays 200,
    // and the view stays centred.
    shareChange(newSuperSize.width - oldSuperSize.width, flexibleX, horizontal);
    double vertical[3] = {current.y(), current.height(), oldSuperSize.height - current.maxY()};
    bool flexibleY[3] = {contains(m_autoresizingMask, Autoresizing::FlexibleTopMargin),
                         contains(m_autoresizingMask, Autoresizing::FlexibleHeight),
                         contains(m_autoresizingMask, Autoresizing::FlexibleBottomMargin)};
    shareChange(newSuperSize.height - oldSuperSize.height, flexibleY, vertical);
    // Stored directly: a resize follows the superview and neither records nor ends animations.
    auto [center, bounds] = geometryForFrame({horizontal[0], vertical[0], horizontal[1], vertical[1]});
    storeAnimated(AnimatedProperty::Center, center);
    storeAnimated(AnimatedProperty::Bounds, bounds);
}

// --- Coordinates ------------------------------------------------------------------------

Point View::pointToSuperview(Point point) const {
    // Points are measured from the bounds' centre, which carries the scroll offset. With bounds
    // (0,30,100,50), centre (200,100) and the identity transform, the point (0,30) maps to
    // (150,75).
    Point boundsCenter{m_bounds.midX(), m_bounds.midY()};
    return m_center + m_transform.apply(point - boundsCenter);
}

Point View::pointFromSuperview(Point point) const {
    Point boundsCenter{m_bounds.midX(), m_bounds.midY()};
    return m_transform.inverted().apply(point - m_center) + boundsCenter;
}

Point View::pointToRoot(Point point) const {
    // The root's own conversion is never applied, so root coordinates are the root's bounds space.
    for (const View* view = this; view->m_superview; view = view->m_superview) point = view->pointToSuperview(point);
    return point;
}

Point View::pointFromRoot(Point point) const {
    std::vector<const View*> chain;
    // The chain is collected upward and applied outermost first, which reverses pointToRoot's
    // order.
    for (const View* view = this; view->m_superview; view = view->m_superview) chain.push_back(view);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->pointFromSuperview(point);
    return point;
}

Point View::convertPointToView(Point point, const View* view) const {
    Point inRoot = pointToRoot(point);
    // Conversion between views goes through the shared root. A null view means the root itself.
    return view ? view->pointFromRoot(inRoot) : inRoot;
}

Point View::convertPointFromView(Point point, const View* view) const {
    return pointFromRoot(view ? view->pointToRoot(point) : point);
}

namespace {

template <typename Convert>
Rect convertCorners(const Rect& rect, Convert convert) {
    // The bounding box of the four converted corners is taken, so under a rotation the result is
    // larger than the rectangle.
    return boundingRect({convert(Point{rect.minX(), rect.minY()}), convert(Point{rect.maxX(), rect.minY()}),
                         convert(Point{rect.minX(), rect.maxY()}), convert(Point{rect.maxX(), rect.maxY()})});
}

} // namespace

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    return convertCorners(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    return convertCorners(rect, [&](Point p) { return convertPointFromView(p, view); });
}

// --- Input ------------------------------------------------------------------------------

bool View::pointInside(Point point) const { return m_bounds.containsPoint(point); }

std::shared_ptr<View> View::hitTest(Point point) {
    if (m_hidden || m_alpha < 0.01 || !m_userInteractionEnabled || !pointInside(point)) return nullptr;
    // Subviews are tried last-added first, the front-most on screen. The bounds check above also
    // stops any part of a subview outside this view's bounds from being hit.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        if (auto hit = (*it)->hitTest((*it)->pointFromSuperview(point))) return hit;
    }
    // A view not owned by a shared_ptr answers null here.
    return weak_from_this().lock();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // A recognizer moves from another view to this one, and adding it to this view again does
    // nothing. m_view is a non-owning back pointer.
    if (recognizer->m_view && recognizer->m_view != this) recognizer->m_view->removeGestureRecognizer(recognizer.get());
    if (recognizer->m_view == this) return;
    recognizer->m_view = this;
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    std::erase_if(m_gestureRecognizers, [recognizer](const auto& attached) {
        if (attached.get() != recognizer) return false;
        // The back pointer is cleared before the vector drops what may be the last reference to
        // the recognizer.
        attached->m_view = nullptr;
        return true;
    });
}

} // namespace platform
