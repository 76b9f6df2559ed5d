#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/desktop/GObjectRef.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UrlRequest.h" // Bytes
#include "platform/ui/controllers/KeyboardFocus.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/TouchSession.h"
#include "platform/ui/views/WheelScrolling.h"

namespace platform {

class View;
class WebEngineView;
class Window;

// A GTK window showing a platform window: its view tree painted by the renderer, and
// each WebKitGTK web view's widget at its page's place, in the tree's order.
//
// - Placement is pulled: after every turn of the main run loop the window lays the tree
//   out and places, clips, fades, hides or shows every web widget as the tree stands.
// - The tree is painted in layers cut at the web views (Renderer::paintLayer): what lies
//   under a web widget is painted under it, what stands in front of it (a progress bar,
//   an alert, the refresh header) over it, in a layer that lets the pointer through.
// - Pointer presses, moves and releases are a touch session played onto the tree by
//   hit testing (TouchSession); what falls on a page goes to the page, as does the
//   keyboard. The wheel and touchpad scroll the scroll view under the pointer
//   (WheelScrolling); on a page, the page scrolls, but a pull past the top of the page
//   moves the web view's scroll view past its edge (pull-to-refresh).
// - The keyboard follows KeyboardFocus: while the focus rests on a page, the page has
//   GTK's focus and its keys (but Alt+Left, which goes back); otherwise the window takes
//   every key itself and draws a ring round the focused control. A modal view (an alert,
//   the action sheet, the intro) keeps every key from the pages behind it. A key held
//   down presses nothing: its repeats are not presses. The pointer's back button goes
//   back as Alt+Left does.
//
// The run loop must be driven by GLib (GLibRunLoopDriver). Main thread only.
class DesktopWindow {
public:
    // The smallest the window can be made (the smallest screen the layouts are made for);
    // a tree smaller than that keeps its own size as the minimum. There is no maximum.
    static constexpr Size minimumSize{320, 480};

    // Shows `window` (its size in points is the GTK window's size in pixels at scale 1).
    // When the user resizes the window, the tree and the main screen take its new size.
    explicit DesktopWindow(std::shared_ptr<Window> window);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The application's key window (made key by makeKeyAndVisible), shown; null when there
    // is none.
    static std::unique_ptr<DesktopWindow> showKeyWindow();

    const std::shared_ptr<Window>& window() const { return m_window; }
    GtkWindow* gtkWindow() const { return GTK_WINDOW(m_toplevel.get()); }

    void show();
    // The user closed the window: it is hidden, then the handler runs (the application
    // may quit). Without a handler the window is only hidden.
    void setCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }

    // Lays the tree out at a new size, as when the user resizes the window to it.
    void resize(Size size);

    // Brings the widgets in line with the tree now. Runs by itself after every turn of
    // the run loop.
    void update();

    // What the window shows now, web content included, at the display's scale; null
    // before the window was shown.
    std::shared_ptr<Image> screenshot();
    std::optional<Bytes> screenshotPng();
    // Writes screenshotPng() to the file (atomically).
    Result<void> writeScreenshot(const std::filesystem::path& file);

private:
    class WebSlot;
    // Where a widget's input events go first.
    struct InputTarget {
        DesktopWindow* window;
        WebSlot* slot; // null for the window's own bottom layer
    };

    GtkWidget* makeLayer(std::size_t index);
    WebSlot& slotFor(WebEngineView& webView, GtkWidget* widget);
    void arrange(const std::vector<WebSlot*>& order);
    void dropGoneSlots();
    void allocateNow();
    Point windowPoint(const GdkEvent* event) const;

    // Input. Events on a web widget are offered here first: true keeps them from the page.
    bool pointerPressed(const GdkEventButton* event, WebSlot* slot);
    bool pointerMoved(const GdkEventMotion* event, WebSlot* slot);
    bool pointerReleased(const GdkEventButton* event, WebSlot* slot);
    bool wheelScrolled(const GdkEventScroll* event, WebSlot* slot);
    bool isPage(const std::shared_ptr<View>& hit, const WebSlot* slot) const;
    bool keyPressed(const GdkEventKey* event);
    bool keyReleased(const GdkEventKey* event);
    bool focusMoved(GtkDirectionType direction);
    void syncFocus();
    void enterPage(GtkWidget* widget, GtkDirectionType direction);
    void drawFocusRing(cairo_t* cairo);

    static gboolean onDraw(GtkWidget* widget, cairo_t* cairo, gpointer data);
    static gboolean onChildPosition(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* allocation, gpointer data);
    static gboolean onButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data);
    static gboolean onButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer data);
    static gboolean onMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data);
    static gboolean onScroll(GtkWidget* widget, GdkEventScroll* event, gpointer data);
    static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer data);
    static void onSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer data);
    static gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data);
    static gboolean onFocusMove(GtkWidget* widget, GtkDirectionType direction, gpointer data);
    static gboolean onKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer data);
    static gboolean onFocusOut(GtkWidget* widget, GdkEventFocus* event, gpointer data);

    std::shared_ptr<Window> m_window;
    GObjectRef<GtkWidget> m_toplevel;
    GtkWidget* m_overlay = nullptr;
    // Layer 0 is the overlay's main child; layer k stands over the k-th web widget.
    std::vector<GtkWidget*> m_layers;
    std::vector<std::unique_ptr<WebSlot>> m_slots;
    // The web slots in the tree's order at the last update, and the layers shown.
    std::vector<WebSlot*> m_order;
    Observation m_turnObserver;
    bool m_updating = false;
    // The size the window and the tree last agreed on.
    Size m_size;
    std::function<void()> m_closeHandler;
    InputTarget m_windowTarget;

    KeyboardFocus m_focus;
    // The web widget given GTK's focus last, and the control the ring is drawn round.
    GtkWidget* m_focusWidget = nullptr;
    std::weak_ptr<View> m_ringView;
    // The keys down now (hardware codes): a press of one of them is a repeat.
    std::set<unsigned> m_keysDown;
    // The last key presses given to a page (time, hardware code), to know those WebKitGTK
    // gives back.
    std::deque<std::pair<guint32, unsigned>> m_pagePresses;

    // A press on a page resting at its top, or on a web view that takes swipes, held back
    // until the pointer shows whether it pulls the page down or swipes (then it is a touch
    // session on the tree) or not (then the page gets the held events, in order, and what
    // follows).
    struct HeldPress {
        WebSlot* slot;
        Point start;
        bool atTop;
        std::vector<std::unique_ptr<GdkEvent, void (*)(GdkEvent*)>> events;
    };
    bool holdPress(const GdkEventButton* event, WebSlot* slot, Point point, bool atTop = false);
    void giveHeldPressToPage();

    // The pointer's press in progress: played onto the tree, or given to a page.
    std::unique_ptr<TouchSession> m_touch;
    WebSlot* m_pagePress = nullptr;
    std::optional<HeldPress> m_held;
    bool m_replaying = false;
    WheelScrolling m_wheel;
};

} // namespace platform
