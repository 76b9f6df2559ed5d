#include "platform/desktop/DesktopWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/WebKitEngine.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/ui/controllers/Application.h"
#include "platform/render/Renderer.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TouchInput.h"
#include "platform/web/WebEngineView.h"

namespace platform {
namespace {

constexpr const char* layerKey = "parvela-layer";

// The painting is cut where a page stands: at the scroll view of a web view that shows
// its page in a WebKitGTK widget, after the scroll view's own background and before its
// subviews (the refresh header, the empty state), which stand in front of the page.
bool isWebCut(const View& view) {
    const auto* webView = dynamic_cast<const WebEngineView*>(view.superview());
    return webView && webView->scrollView().get() == &view && WebKitEngine::of(webView->engine());
}

std::shared_ptr<ScrollView> nearestScrollView(View* view) {
    for (; view; view = view->superview()) {
        if (auto* scrollView = dynamic_cast<ScrollView*>(view)) {
            return std::static_pointer_cast<ScrollView>(scrollView->shared_from_this());
        }
    }
    return nullptr;
}

double now() { return RunLoop::main().now(); }

constexpr const char* iconName = "parvela";

// The icon theme's, as installed with the desktop entry; the bundle's own icons stand in
// for an application run from where it was built.
void showApplicationIcon(GtkWindow* toplevel) {
    static bool searched = [] {
        auto icons = Bundle::main().resourcePath() / "icons";
        if (std::filesystem::is_directory(icons)) {
            gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), icons.c_str());
        }
        return true;
    }();
    (void)searched;
    gtk_window_set_icon_name(toplevel, iconName);
}

// A web view showing its page in a WebKitGTK widget, which takes the keys itself.
bool isWebPage(const View& view) {
    const auto* webView = dynamic_cast<const WebEngineView*>(&view);
    return webView && WebKitEngine::of(webView->engine());
}

GtkWidget* pageWidget(const View& view) {
    return WebKitEngine::of(static_cast<const WebEngineView&>(view).engine())->widget();
}

// The pointer's back button (X button 8).
constexpr guint backButton = 8;

std::optional<Key> keyOf(const GdkEventKey* event) {
    auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    bool shift = modifiers == GDK_SHIFT_MASK;
    if (modifiers == GDK_MOD1_MASK && (event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_KP_Left)) return Key::Back;
    if (event->keyval == GDK_KEY_Back) return Key::Back;
    if (event->keyval == GDK_KEY_ISO_Left_Tab || ((event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_KP_Tab) && shift)) {
        return Key::BackTab;
    }
    if (modifiers != 0) return std::nullopt;
    switch (event->keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab: return Key::Tab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return Key::Enter;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space: return Key::Space;
    case GDK_KEY_Escape: return Key::Escape;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return Key::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return Key::Right;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return Key::Up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return Key::Down;
    default: return std::nullopt;
    }
}

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Edges rounded one by one, so that neighbouring rectangles meet without a gap.
PixelRect pixels(const Rect& rect) {
    int x = static_cast<int>(std::lround(rect.minX()));
    int y = static_cast<int>(std::lround(rect.minY()));
    return {x, y, static_cast<int>(std::lround(rect.maxX())) - x, static_cast<int>(std::lround(rect.maxY())) - y};
}

} // namespace

// One web view's widget in the window: the engine's widget inside a clipping box (a
// GtkLayout, which has a window of its own and so clips), which the overlay places at
// the visible part of the page.
class DesktopWindow::WebSlot {
public:
    WebSlot(DesktopWindow& owner, WebEngineView& view, GtkWidget* widget)
        : webView(std::static_pointer_cast<WebEngineView>(view.shared_from_this())),
          web(GObjectRef<GtkWidget>::retain(widget)), clip(gtk_layout_new(nullptr, nullptr)), target{&owner, this} {
        gtk_layout_put(GTK_LAYOUT(clip), widget, 0, 0);
        gtk_widget_show(widget);
        gtk_overlay_add_overlay(GTK_OVERLAY(owner.m_overlay), clip);
        g_signal_connect(widget, "button-press-event", G_CALLBACK(onButtonPress), &target);
        g_signal_connect(widget, "button-release-event", G_CALLBACK(onButtonRelease), &target);
        g_signal_connect(widget, "motion-notify-event", G_CALLBACK(onMotion), &target);
        g_signal_connect(widget, "scroll-event", G_CALLBACK(onScroll), &target);
    }

    ~WebSlot() {
        g_signal_handlers_disconnect_by_data(web.get(), &target);
        // The widget belongs to its engine: it leaves the window, the engine keeps it.
        if (gtk_widget_get_parent(web.get()) == clip) gtk_container_remove(GTK_CONTAINER(clip), web.get());
        gtk_widget_destroy(clip);
    }

    // The engine let its widget go (the web view is gone).
    bool isGone() const { return webView.expired() || !gtk_widget_get_parent(web.get()); }

    // Answers whether the overlay must place it again.
    bool place(const WebViewPlacement& placement) {
        if (!placement.visible) return hide();
        PixelRect page = pixels(placement.pageFrame);
        PixelRect visible = pixels(placement.visibleFrame);
        if (visible.width <= 0 || visible.height <= 0) return hide();
        if (page.width != widgetSize.width || page.height != widgetSize.height) {
            gtk_widget_set_size_request(web.get(), page.width, page.height);
            widgetSize = {0, 0, page.width, page.height};
        }
        int x = page.x - visible.x;
        int y = page.y - visible.y;
        if (x != widgetSize.x || y != widgetSize.y) {
            gtk_layout_move(GTK_LAYOUT(clip), web.get(), x, y);
            widgetSize.x = x;
            widgetSize.y = y;
        }
        if (placement.alpha != alpha) {
            alpha = placement.alpha;
            gtk_widget_set_opacity(clip, alpha);
        }
        bool moved = !shown || visible != area;
        area = visible;
        if (!shown) {
            shown = true;
            gtk_widget_show(clip);
        }
        return moved;
    }

    bool hide() {
        if (!shown) return false;
        shown = false;
        gtk_widget_hide(clip);
        return true;
    }

    std::weak_ptr<WebEngineView> webView;
    GObjectRef<GtkWidget> web;
    GtkWidget* clip;
    InputTarget target;
    // In the overlay's coordinates.
    PixelRect area;
    // The widget's place in the clipping box and its size.
    PixelRect widgetSize;
    double alpha = 1;
    bool shown = false;
};

DesktopWindow::DesktopWindow(std::shared_ptr<Window> window)
    : m_window(std::move(window)), m_toplevel(GObjectRef<GtkWidget>::retain(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      m_windowTarget{this, nullptr}, m_focus(*m_window, isWebPage) {
    GtkWidget* toplevel = m_toplevel.get();
    // It opens at the tree's size and resizes freely above a minimum; the tree follows.
    Size size = m_size = m_window->bounds().size;
    gtk_window_set_default_size(GTK_WINDOW(toplevel), static_cast<int>(std::lround(size.width)),
                                static_cast<int>(std::lround(size.height)));
    g_signal_connect(toplevel, "delete-event", G_CALLBACK(onDelete), this);
    showApplicationIcon(GTK_WINDOW(toplevel));
    // Before GTK's own handling, which gives keys to the focused widget.
    g_signal_connect(toplevel, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(toplevel, "key-release-event", G_CALLBACK(onKeyRelease), this);
    g_signal_connect(toplevel, "focus-out-event", G_CALLBACK(onFocusOut), this);
    g_signal_connect(toplevel, "focus", G_CALLBACK(onFocusMove), this);

    m_overlay = gtk_overlay_new();
    gtk_widget_set_size_request(m_overlay, static_cast<int>(std::lround(std::min(size.width, minimumSize.width))),
                                static_cast<int>(std::lround(std::min(size.height, minimumSize.height))));
    g_signal_connect(m_overlay, "get-child-position", G_CALLBACK(onChildPosition), this);
    g_signal_connect(m_overlay, "size-allocate", G_CALLBACK(onSizeAllocate), this);
    gtk_container_add(GTK_CONTAINER(toplevel), m_overlay);
    m_layers.push_back(makeLayer(0));
    gtk_widget_show(m_layers[0]);
    gtk_widget_show(m_overlay);

    m_turnObserver = RunLoop::main().addTurnObserver([this] { update(); });
}

DesktopWindow::~DesktopWindow() {
    m_turnObserver.end();
    m_touch.reset();
    m_held.reset();
    m_order.clear();
    m_slots.clear();
    gtk_widget_destroy(m_toplevel.get());
}

GtkWidget* DesktopWindow::makeLayer(std::size_t index) {
    GtkWidget* layer = gtk_drawing_area_new();
    g_object_set_data(G_OBJECT(layer), layerKey, GSIZE_TO_POINTER(index));
    g_signal_connect(layer, "draw", G_CALLBACK(onDraw), this);
    if (index == 0) {
        // The bottom layer takes what falls on no web widget.
        gtk_widget_add_events(layer, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                         GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
        g_signal_connect(layer, "button-press-event", G_CALLBACK(onButtonPress), &m_windowTarget);
        g_signal_connect(layer, "button-release-event", G_CALLBACK(onButtonRelease), &m_windowTarget);
        g_signal_connect(layer, "motion-notify-event", G_CALLBACK(onMotion), &m_windowTarget);
        g_signal_connect(layer, "scroll-event", G_CALLBACK(onScroll), &m_windowTarget);
        gtk_container_add(GTK_CONTAINER(m_overlay), layer);
        return layer;
    }
    // Layers over web widgets let the pointer through to what is under them; input is
    // decided by hit testing the tree instead.
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), layer);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(m_overlay), layer, TRUE);
    cairo_region_t* nothing = cairo_region_create();
    gtk_widget_input_shape_combine_region(layer, nothing);
    cairo_region_destroy(nothing);
    return layer;
}

std::unique_ptr<DesktopWindow> DesktopWindow::showKeyWindow() {
    Window* key = Application::shared().keyWindow();
    if (!key) return nullptr;
    auto shown = std::make_unique<DesktopWindow>(std::static_pointer_cast<Window>(key->shared_from_this()));
    shown->show();
    return shown;
}

void DesktopWindow::show() {
    update();
    gtk_widget_show(m_toplevel.get());
    allocateNow();
}

void DesktopWindow::update() {
    if (m_updating || !m_window) return;
    m_updating = true;
    if (m_window->bounds().size != m_size) {
        // The tree was given another size: the window takes it.
        m_size = m_window->bounds().size;
        gtk_window_resize(GTK_WINDOW(m_toplevel.get()), static_cast<int>(std::lround(m_size.width)),
                          static_cast<int>(std::lround(m_size.height)));
    }
    m_window->layoutIfNeeded();
    dropGoneSlots();

    std::vector<WebSlot*> order;
    bool moved = false;
    for (const View* cut : Renderer::cuts(*m_window, isWebCut)) {
        auto& webView = static_cast<WebEngineView&>(*cut->superview());
        WebSlot& slot = slotFor(webView, WebKitEngine::of(webView.engine())->widget());
        order.push_back(&slot);
        WebViewPlacement placement = webView.placement();
        webView.engine().setPlacement(WebEngine::PlacementKey(), placement);
        moved |= slot.place(placement);
    }
    for (auto& slot : m_slots) {
        if (std::find(order.begin(), order.end(), slot.get()) != order.end()) continue;
        if (auto webView = slot->webView.lock()) webView->engine().setPlacement(WebEngine::PlacementKey(), webView->placement());
        moved |= slot->hide();
    }
    if (order != m_order) arrange(order);
    syncFocus();
    for (GtkWidget* layer : m_layers) gtk_widget_queue_draw(layer);
    if (moved) gtk_widget_queue_resize(m_overlay);
    m_updating = false;
}

DesktopWindow::WebSlot& DesktopWindow::slotFor(WebEngineView& webView, GtkWidget* widget) {
    for (auto& slot : m_slots) {
        if (slot->web.get() == widget) return *slot;
    }
    return *m_slots.emplace_back(std::make_unique<WebSlot>(*this, webView, widget));
}

void DesktopWindow::dropGoneSlots() {
    std::erase_if(m_order, [](WebSlot* slot) { return slot->isGone(); });
    if (m_pagePress && m_pagePress->isGone()) m_pagePress = nullptr;
    if (m_held && m_held->slot->isGone()) m_held.reset();
    std::erase_if(m_slots, [](const std::unique_ptr<WebSlot>& slot) { return slot->isGone(); });
}

void DesktopWindow::arrange(const std::vector<WebSlot*>& order) {
    while (m_layers.size() < order.size() + 1) m_layers.push_back(makeLayer(m_layers.size()));
    // Bottom to top: web widget 0, layer 1, web widget 1, layer 2...
    int position = 0;
    for (std::size_t index = 0; index < order.size(); ++index) {
        gtk_overlay_reorder_overlay(GTK_OVERLAY(m_overlay), order[index]->clip, position++);
        gtk_overlay_reorder_overlay(GTK_OVERLAY(m_overlay), m_layers[index + 1], position++);
        gtk_widget_show(m_layers[index + 1]);
    }
    for (std::size_t index = order.size() + 1; index < m_layers.size(); ++index) gtk_widget_hide(m_layers[index]);
    m_order = order;
}

void DesktopWindow::resize(Size size) {
    if (size.width <= 0 || size.height <= 0) return;
    m_size = size;
    if (size == m_window->bounds().size) return;
    // The screen is the window: what is made from now on is made at its size, what stands
    // follows it by its autoresizing.
    Screen& screen = Screen::main();
    screen.configure(size, screen.scale());
    m_window->setFrame({0, 0, size.width, size.height});
    m_window->layoutIfNeeded();
}

void DesktopWindow::allocateNow() {
    // The overlay places its children when GTK lays the window out, on its next frame; a
    // screenshot wants them placed now.
    if (gtk_widget_get_visible(m_toplevel.get())) gtk_container_check_resize(GTK_CONTAINER(m_toplevel.get()));
}

std::shared_ptr<Image> DesktopWindow::screenshot() {
    update();
    allocateNow();
    if (!gtk_widget_get_realized(m_overlay)) return nullptr;
    GtkAllocation allocation;
    gtk_widget_get_allocation(m_overlay, &allocation);
    int scale = gtk_widget_get_scale_factor(m_overlay);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, allocation.width * scale, allocation.height * scale);
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cairo = cairo_create(surface);
    gtk_widget_draw(m_overlay, cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    auto image = std::make_shared<Image>(surface, scale);
    cairo_surface_destroy(surface); // the image holds its own reference
    return image;
}

std::optional<Bytes> DesktopWindow::screenshotPng() {
    auto image = screenshot();
    if (!image) return std::nullopt;
    return image->pngData();
}

Result<void> DesktopWindow::writeScreenshot(const std::filesystem::path& file) {
    auto png = screenshotPng();
    if (!png) return Error(ErrorDomain::cocoa, CocoaErrorCode::fileWriteUnknown, "the window has not been shown");
    return files::writeAtomically(file, *png);
}

// Input.

Point DesktopWindow::windowPoint(const GdkEvent* event) const {
    double rootX = 0, rootY = 0;
    gdk_event_get_root_coords(event, &rootX, &rootY);
    int originX = 0, originY = 0;
    if (GdkWindow* window = gtk_widget_get_window(m_layers[0])) gdk_window_get_origin(window, &originX, &originY);
    return {rootX - originX, rootY - originY};
}

bool DesktopWindow::isPage(const std::shared_ptr<View>& hit, const WebSlot* slot) const {
    auto webView = slot ? slot->webView.lock() : nullptr;
    return webView && (hit == webView || hit == webView->scrollView());
}

bool DesktopWindow::pointerPressed(const GdkEventButton* event, WebSlot* slot) {
    if (m_replaying) return false;
    if (event->button == backButton) {
        // Not the page's history: the screen's Back, as Alt+Left.
        if (event->type == GDK_BUTTON_PRESS) m_focus.press(Key::Back);
        update();
        return true;
    }
    Point point = windowPoint(reinterpret_cast<const GdkEvent*>(event));
    if (m_held) return holdPress(event, slot, point);
    if (slot && isPage(m_window->hitTest(point), slot)) {
        if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return false;
        auto webView = slot->webView.lock();
        bool atTop = webView->scrollView()->contentOffset().y <= 0;
        bool swipes = false;
        for (auto direction : {SwipeDirection::Right, SwipeDirection::Left, SwipeDirection::Up, SwipeDirection::Down}) {
            swipes = swipes || takesSwipe(*webView, direction);
        }
        if (atTop || swipes) return holdPress(event, slot, point, atTop);
        m_pagePress = slot;
        return false;
    }
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY || m_touch) return true;
    m_touch = std::make_unique<TouchSession>(*m_window, point, now());
    update();
    return true;
}

bool DesktopWindow::holdPress(const GdkEventButton* event, WebSlot* slot, Point point, bool atTop) {
    if (!m_held) m_held = HeldPress{slot, point, atTop, {}};
    // Further presses (a double click's) wait with the first.
    m_held->events.emplace_back(gdk_event_copy(reinterpret_cast<const GdkEvent*>(event)), gdk_event_free);
    return true;
}

void DesktopWindow::giveHeldPressToPage() {
    auto held = std::exchange(m_held, std::nullopt);
    if (!held || held->slot->isGone()) return;
    m_pagePress = held->slot;
    m_replaying = true;
    for (auto& event : held->events) gtk_widget_event(held->slot->web.get(), event.get());
    m_replaying = false;
}

bool DesktopWindow::pointerMoved(const GdkEventMotion* event, WebSlot* slot) {
    if (m_replaying) return false;
    if (m_held) {
        Point point = windowPoint(reinterpret_cast<const GdkEvent*>(event));
        Point moved = point - m_held->start;
        if (std::hypot(moved.x, moved.y) <= TouchSession::slop) return true;
        SwipeDirection direction = directionOf(moved);
        auto webView = m_held->slot->webView.lock();
        bool pulls = m_held->atTop && direction == SwipeDirection::Down;
        if (webView && (pulls || takesSwipe(*webView, direction))) {
            // Pulled down: the page's scroll view follows the pointer past the top; or a
            // swipe the web view takes.
            Point start = std::exchange(m_held, std::nullopt)->start;
            m_touch = std::make_unique<TouchSession>(*m_window, start, now());
        } else {
            giveHeldPressToPage();
            return false;
        }
    }
    if (m_touch) {
        m_touch->move(windowPoint(reinterpret_cast<const GdkEvent*>(event)), now());
        update();
        return true;
    }
    // Hovering and the page's own drags (selecting text) are the page's.
    return !slot;
}

bool DesktopWindow::pointerReleased(const GdkEventButton* event, WebSlot* slot) {
    if (m_replaying) return false;
    if (event->button == backButton) return true;
    if (event->button != GDK_BUTTON_PRIMARY) return !slot;
    if (m_held) {
        giveHeldPressToPage();
        m_pagePress = nullptr;
        return false;
    }
    if (m_touch) {
        auto touch = std::move(m_touch);
        touch->end(windowPoint(reinterpret_cast<const GdkEvent*>(event)), now());
        update();
        return true;
    }
    if (m_pagePress) {
        m_pagePress = nullptr;
        return false;
    }
    return !slot;
}

bool DesktopWindow::wheelScrolled(const GdkEventScroll* event, WebSlot* slot) {
    const auto* any = reinterpret_cast<const GdkEvent*>(event);
    Point delta;
    switch (event->direction) {
    case GDK_SCROLL_UP: delta = {0, -WheelScrolling::notch}; break;
    case GDK_SCROLL_DOWN: delta = {0, WheelScrolling::notch}; break;
    case GDK_SCROLL_LEFT: delta = {-WheelScrolling::notch, 0}; break;
    case GDK_SCROLL_RIGHT: delta = {WheelScrolling::notch, 0}; break;
    case GDK_SCROLL_SMOOTH: {
        double dx = 0, dy = 0;
        gdk_event_get_scroll_deltas(any, &dx, &dy);
        delta = Point{dx, dy} * WheelScrolling::notch;
        break;
    }
    }
    bool stops = gdk_event_is_scroll_stop_event(any);
    Point point = windowPoint(any);
    auto hit = m_window->hitTest(point);
    std::shared_ptr<ScrollView> scrollView = nearestScrollView(hit.get());
    if (slot && isPage(hit, slot)) {
        // The page scrolls itself, except past its top: there the web view's scroll view
        // is pulled (pull-to-refresh), and the run goes on with it until it ends.
        bool pulling = m_wheel.scrollView() == scrollView ||
                       (delta.y < 0 && scrollView->contentOffset().y <= 0 && std::abs(delta.y) >= std::abs(delta.x));
        if (!pulling) return false;
    }
    if (scrollView && (delta.x != 0 || delta.y != 0)) m_wheel.scroll(*scrollView, delta, now());
    if (stops) m_wheel.stop(now());
    update();
    return true;
}

// The keyboard.

void DesktopWindow::syncFocus() {
    GtkWidget* gtkFocus = gtk_window_get_focus(gtkWindow());
    // A page the user clicked took GTK's focus itself.
    if (gtkFocus && gtkFocus != m_focusWidget) {
        for (auto& slot : m_slots) {
            if (slot->web.get() != gtkFocus) continue;
            if (auto webView = slot->webView.lock()) m_focus.setFocused(webView);
        }
    }
    auto focused = m_focus.focused();
    bool onPage = focused && isWebPage(*focused);
    GtkWidget* wanted = onPage ? pageWidget(*focused) : nullptr;
    if (wanted && gtkFocus != wanted) {
        gtk_widget_grab_focus(wanted);
    } else if (!wanted && gtkFocus) {
        gtk_window_set_focus(gtkWindow(), nullptr);
    }
    m_focusWidget = wanted;
    m_ringView = onPage || focused == m_focus.modalView() ? nullptr : focused;
}

void DesktopWindow::enterPage(GtkWidget* widget, GtkDirectionType direction) {
    // From outside, as a tab into it: the page's first (or last) field takes the focus.
    gtk_widget_child_focus(widget, direction);
    if (gtk_window_get_focus(gtkWindow()) != widget) gtk_widget_grab_focus(widget);
    m_focusWidget = widget;
}

bool DesktopWindow::keyPressed(const GdkEventKey* event) {
    update();
    auto key = keyOf(event);
    auto focused = m_focus.focused();
    bool modal = m_focus.modalView() != nullptr;
    std::pair<guint32, unsigned> press{event->time, event->hardware_keycode};
    if (!modal && focused && isWebPage(*focused) && key != Key::Back) {
        m_keysDown.insert(event->hardware_keycode);
        m_pagePresses.push_back(press);
        if (m_pagePresses.size() > 16) m_pagePresses.pop_front();
        return false;
    }
    // A key the page did not use comes back from WebKitGTK as the same event, after the
    // page may have handed the focus on (Tab at its last field): it was the page's, and
    // what it does outside the page has been done.
    auto given = std::find(m_pagePresses.begin(), m_pagePresses.end(), press);
    if (given != m_pagePresses.end()) {
        m_pagePresses.erase(given);
        return TRUE;
    }
    bool repeat = !m_keysDown.insert(event->hardware_keycode).second;
    if (key && !repeat) {
        m_focus.press(*key);
        auto now = m_focus.focused();
        if (now && now != focused && isWebPage(*now)) {
            enterPage(pageWidget(*now), key == Key::BackTab || key == Key::Left || key == Key::Up ? GTK_DIR_TAB_BACKWARD
                                                                                               : GTK_DIR_TAB_FORWARD);
        }
    }
    update();
    return TRUE;
}

bool DesktopWindow::focusMoved(GtkDirectionType direction) {
    // A page hands the focus on at its last (or first) field: on to the stop after (or
    // before) it, as Tab goes. GTK's own chain never chooses: it would pick any web widget.
    bool backward = direction == GTK_DIR_TAB_BACKWARD;
    if (m_focus.modalView() || (direction != GTK_DIR_TAB_FORWARD && !backward)) return true;
    auto before = m_focus.focused();
    m_focus.press(backward ? Key::BackTab : Key::Tab);
    auto now = m_focus.focused();
    if (now && isWebPage(*now)) {
        if (now == before) gtk_window_set_focus(gtkWindow(), nullptr);
        enterPage(pageWidget(*now), direction);
    }
    update();
    return true;
}

bool DesktopWindow::keyReleased(const GdkEventKey* event) {
    m_keysDown.erase(event->hardware_keycode);
    auto focused = m_focus.focused();
    return m_focus.modalView() || !focused || !isWebPage(*focused);
}

void DesktopWindow::drawFocusRing(cairo_t* cairo) {
    auto view = m_ringView.lock();
    if (!view || view->window() != m_window.get()) return;
    Rect frame = view->convertRectToView(view->bounds(), nullptr);
    cairo_save(cairo);
    // A blue ring with a white line inside it shows on light and coloured controls alike.
    cairo_set_line_width(cairo, 2);
    cairo_set_source_rgb(cairo, 0x1a / 255.0, 0x73 / 255.0, 0xe8 / 255.0);
    cairo_rectangle(cairo, frame.minX() + 1, frame.minY() + 1, frame.width() - 2, frame.height() - 2);
    cairo_stroke(cairo);
    cairo_set_line_width(cairo, 1);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_rectangle(cairo, frame.minX() + 2.5, frame.minY() + 2.5, frame.width() - 5, frame.height() - 5);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}

// GTK's callbacks.

gboolean DesktopWindow::onDraw(GtkWidget* widget, cairo_t* cairo, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    auto layer = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(widget), layerKey));
    if (self->m_window) Renderer::paintLayer(*self->m_window, cairo, isWebCut, layer);
    // In front of everything: the focused control stands in front of every page.
    if (layer == self->m_order.size()) self->drawFocusRing(cairo);
    return FALSE;
}

gboolean DesktopWindow::onChildPosition(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* allocation, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    for (auto& slot : self->m_slots) {
        if (slot->clip != child) continue;
        *allocation = {slot->area.x, slot->area.y, std::max(1, slot->area.width), std::max(1, slot->area.height)};
        return TRUE;
    }
    // A layer covers the whole window.
    GtkAllocation whole;
    gtk_widget_get_allocation(GTK_WIDGET(overlay), &whole);
    *allocation = {0, 0, whole.width, whole.height};
    return TRUE;
}

void DesktopWindow::onSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    if (self->m_updating) return;
    Size size{static_cast<double>(allocation->width), static_cast<double>(allocation->height)};
    if (size == self->m_size) return;
    self->resize(size);
    // The widgets are placed on the next turn, outside GTK's layout pass.
    RunLoop::main().post([] {});
}

gboolean DesktopWindow::onButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* target = static_cast<InputTarget*>(data);
    return target->window->pointerPressed(event, target->slot);
}

gboolean DesktopWindow::onButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* target = static_cast<InputTarget*>(data);
    return target->window->pointerReleased(event, target->slot);
}

gboolean DesktopWindow::onMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* target = static_cast<InputTarget*>(data);
    return target->window->pointerMoved(event, target->slot);
}

gboolean DesktopWindow::onScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    auto* target = static_cast<InputTarget*>(data);
    return target->window->wheelScrolled(event, target->slot);
}

gboolean DesktopWindow::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    return static_cast<DesktopWindow*>(data)->keyPressed(event);
}

gboolean DesktopWindow::onFocusMove(GtkWidget*, GtkDirectionType direction, gpointer data) {
    return static_cast<DesktopWindow*>(data)->focusMoved(direction);
}

gboolean DesktopWindow::onKeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
    return static_cast<DesktopWindow*>(data)->keyReleased(event);
}

gboolean DesktopWindow::onFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
    // Keys let go elsewhere are not seen here.
    static_cast<DesktopWindow*>(data)->m_keysDown.clear();
    return FALSE;
}

gboolean DesktopWindow::onDelete(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* self = static_cast<DesktopWindow*>(data);
    self->m_touch.reset();
    self->m_held.reset();
    gtk_widget_hide(widget);
    if (self->m_closeHandler) self->m_closeHandler();
    return TRUE;
}

} // namespace platform
