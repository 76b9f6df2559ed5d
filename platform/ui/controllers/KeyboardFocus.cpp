#include "platform/ui/controllers/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/Window.h"

namespace platform {
namespace {

// Every view of the tree that is not hidden, back to front (painting order).
void collectShown(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& into) {
    if (view->isHidden()) return;
    into.push_back(view);
    for (const auto& subview : view->subviews()) collectShown(subview, into);
}

std::vector<std::shared_ptr<View>> shownViews(View& root) {
    std::vector<std::shared_ptr<View>> views;
    collectShown(root.shared_from_this(), views);
    return views;
}

bool isShownIn(const View& view, const Window& window) {
    if (view.window() != &window) return false;
    for (const View* each = &view; each; each = each->superview()) {
        if (each->isHidden()) return false;
    }
    return true;
}

} // namespace

KeyboardFocus::KeyboardFocus(Window& window, IsPage isPage) : m_window(window), m_isPage(std::move(isPage)) {}

std::shared_ptr<View> KeyboardFocus::focused() {
    update();
    return m_focused.lock();
}

void KeyboardFocus::setFocused(const std::shared_ptr<View>& view) {
    update();
    if (isValidFocus(view, modalView())) m_focused = view;
}

std::shared_ptr<View> KeyboardFocus::modalView() const {
    auto views = shownViews(m_window);
    auto modal = std::find_if(views.rbegin(), views.rend(), [](const auto& view) { return view->accessibilityViewIsModal(); });
    return modal == views.rend() ? nullptr : *modal;
}

bool KeyboardFocus::isTappable(const View& view) const {
    Rect frame = view.convertRectToView(view.bounds(), nullptr);
    if (frame.width() <= 0 || frame.height() <= 0) return false;
    auto hit = m_window.hitTest({frame.midX(), frame.midY()});
    return hit && hit->isDescendantOf(&view);
}

bool KeyboardFocus::isStop(const View& view) const {
    return (view.canBecomeFocused() || isPage(view)) && isTappable(view);
}

std::vector<std::shared_ptr<View>> KeyboardFocus::stops() const {
    auto modal = modalView();
    std::vector<std::shared_ptr<View>> stops;
    for (auto& view : shownViews(modal ? *modal : m_window)) {
        if (isStop(*view)) stops.push_back(std::move(view));
    }
    // Rows from the top, each from the left; rounded, so that neighbours a fraction of a
    // point apart still share their row.
    auto place = [](const std::shared_ptr<View>& view) {
        Rect frame = view->convertRectToView(view->bounds(), nullptr);
        return std::pair{std::lround(frame.minY()), std::lround(frame.minX())};
    };
    std::stable_sort(stops.begin(), stops.end(), [&](const auto& a, const auto& b) { return place(a) < place(b); });
    return stops;
}

std::shared_ptr<View> KeyboardFocus::frontPage() const {
    auto views = shownViews(m_window);
    auto page = std::find_if(views.rbegin(), views.rend(), [this](const auto& view) { return isPage(*view) && isTappable(*view); });
    return page == views.rend() ? nullptr : *page;
}

bool KeyboardFocus::isValidFocus(const std::shared_ptr<View>& view, const std::shared_ptr<View>& modal) const {
    if (!view || !isShownIn(*view, m_window)) return false;
    if (modal && !view->isDescendantOf(modal.get())) return false;
    return view == modal || isStop(*view);
}

void KeyboardFocus::update() {
    // Modal views that went give back the focus they took.
    while (!m_modals.empty()) {
        auto view = m_modals.back().view.lock();
        if (view && view->accessibilityViewIsModal() && isShownIn(*view, m_window)) break;
        m_focused = m_modals.back().focusBefore;
        m_modals.pop_back();
    }
    auto modal = modalView();
    if (modal && (m_modals.empty() || m_modals.back().view.lock() != modal)) {
        m_modals.push_back({modal, m_focused});
        m_focused = modal;
    }
    auto focused = m_focused.lock();
    if (modal) {
        // Into the modal view's first stop as soon as it has one (an alert's buttons take
        // taps once it shows).
        if (!isValidFocus(focused, modal) || focused == modal) {
            auto inside = stops();
            m_focused = inside.empty() ? modal : inside.front();
        }
        return;
    }
    if (!isValidFocus(focused, nullptr)) focused = nullptr;
    if (!focused || isPage(*focused)) focused = frontPage();
    m_focused = focused;
}

bool KeyboardFocus::press(Key key) {
    update();
    auto modal = modalView();
    // The focused view and its superviews, held: a key may take them out of the tree.
    std::vector<std::shared_ptr<View>> chain;
    for (View* view = m_focused.lock().get(); view; view = view->superview()) {
        chain.push_back(view->shared_from_this());
        if (view == modal.get()) break;
    }
    for (const auto& view : chain) {
        if (view->keyPressed(key)) return true;
    }
    bool taken = false;
    switch (key) {
    case Key::Escape: taken = modal && modal->accessibilityPerformEscape(); break;
    case Key::Back: taken = !modal && pressBack(); break;
    case Key::Tab: taken = move(1); break;
    case Key::BackTab: taken = move(-1); break;
    case Key::Right:
    case Key::Down: taken = move(1); break;
    case Key::Left:
    case Key::Up: taken = move(-1); break;
    case Key::Enter:
    case Key::Space: break;
    }
    return taken || modal;
}

bool KeyboardFocus::move(int step) {
    auto all = stops();
    if (all.empty()) return false;
    auto focused = m_focused.lock();
    auto at = std::find(all.begin(), all.end(), focused);
    auto count = static_cast<long>(all.size());
    long index = at == all.end() ? (step > 0 ? 0 : count - 1) : ((at - all.begin()) + step % count + count) % count;
    m_focused = all[static_cast<std::size_t>(index)];
    return true;
}

bool KeyboardFocus::pressBack() {
    auto views = shownViews(m_window);
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        auto* bar = dynamic_cast<NavigationBar*>(it->get());
        if (!bar || !isTappable(*bar)) continue;
        // The front-most bar decides: without a left button there is no going back.
        if (!bar->leftView()) return false;
        for (const auto& view : shownViews(*bar->leftView())) {
            if (view->canBecomeFocused() && isTappable(*view)) return view->keyPressed(Key::Enter);
        }
        return false;
    }
    return false;
}

} // namespace platform
