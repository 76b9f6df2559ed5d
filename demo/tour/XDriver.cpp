/*
 * Drives another process's window over an X display connection opened at construction and closed
 * at destruction. findWindow must succeed first: it records the window and its size, which
 * closeWindow, moveTo and picture depend on. Until then, closing, pointer moves and pictures do
 * nothing, though clicks and drags still press and release the button wherever the pointer is.
 * Each pointer position is turned into a screen position from the window's current origin, so the
 * window may move between calls. Pictures are read from the screen and written out as PNG through
 * cairo.
 */
#include "demo/tour/XDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace parvela::demo {
namespace {

// Compares the window's WM_NAME exactly, so a window with no name never matches. XFetchName
// allocates the returned name, so it is freed with XFree whatever the outcome.
bool nameIs(Display* display, Window window, const std::string& name) {
    char* windowName = nullptr;
    bool matches = false;
    if (XFetchName(display, window, &windowName) && windowName) matches = name == windowName;
    if (windowName) XFree(windowName);
    return matches;
}

} // namespace

XDriver::XDriver() : m_display(XOpenDisplay(nullptr)) {}

XDriver::~XDriver() {
    if (m_display) XCloseDisplay(m_display);
}

void XDriver::pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool XDriver::findWindow(const std::string& name, double seconds) {
    if (!m_display) return false;
    // Cleared first so that a failed search leaves no window from an earlier one, and the loop
    // sees only this search's match.
    m_window = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // Only the root's direct children are checked, and only viewable ones; the first match
        // ends the scan. The size is taken once, here, and later calls keep using it even if the
        // window is resized.
        if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !m_window; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable &&
                    nameIs(m_display, children[i], name)) {
                    m_window = children[i];
                    m_width = attributes.width;
                    m_height = attributes.height;
                }
            }
            if (children) XFree(children);
        }
        if (m_window) return true;
        // Polls every 0.1 seconds until the deadline; 60 seconds allows about 600 tries.
        pause(0.1);
    }
    return false;
}

void XDriver::closeWindow() {
    if (!m_window) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW in its first data word, the form
    // window managers send; the application decides whether to close.
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask, the event goes to the client that created the window.
    XSendEvent(m_display, m_window, False, NoEventMask, &event);
    XFlush(m_display);
}

bool XDriver::originOnScreen(int& x, int& y) {
    Window child = 0;
    // Translating the window's (0, 0) into root coordinates gives its origin on the screen; false
    // when no window was found or the translation fails.
    return m_window && XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
}

void XDriver::moveTo(int x, int y) {
    int originX = 0, originY = 0;
    if (!originOnScreen(originX, originY)) return;
    XTestFakeMotionEvent(m_display, -1, originX + x, originY + y, CurrentTime);
    XFlush(m_display);
}

void XDriver::click(int x, int y) {
    moveTo(x, y);
    // The pauses keep the move, the press and the release 50 and 80 ms apart rather than in one
    // burst.
    pause(0.05);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XFlush(m_display);
    pause(0.08);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XFlush(m_display);
}

void XDriver::drag(int fromX, int fromY, int toX, int toY, int steps) {
    moveTo(fromX, fromY);
    pause(0.05);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XFlush(m_display);
    // Integer steps along the line. From x 335 to 40 in 12 steps, step 1 is 335 + (-295 * 1) / 12
    // = 311 (the division truncates toward zero), and step 12 lands exactly on 40. With steps zero
    // or less the loop does not run, and the release happens at the start point.
    for (int step = 1; step <= steps; ++step) {
        pause(0.02);
        moveTo(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    }
    pause(0.05);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XFlush(m_display);
}

void XDriver::type(const std::string& text) {
    for (char c : text) {
        char name[2] = {c, 0};
        // A one-character keysym name works for letters and digits; the three punctuation marks
        // are set by name instead.
        KeySym symbol = XStringToKeysym(name);
        if (c == '-') symbol = XK_minus;
        if (c == '.') symbol = XK_period;
        if (c == '@') symbol = XK_at;
        KeyCode key = XKeysymToKeycode(m_display, symbol);
        // Characters with no key on the current keyboard map are skipped.
        if (!key) continue;
        // Shift is held when the key's unshifted symbol differs: 'A' shares its key with 'a',
        // whose level-0 symbol is XK_a, so Shift is pressed around it.
        bool shifted = XkbKeycodeToKeysym(m_display, key, 0, 0) != symbol;
        KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
        XFlush(m_display);
        pause(0.02);
    }
}

void XDriver::key(const std::string& name, const std::vector<std::string>& held) {
    auto code = [this](const std::string& each) { return XKeysymToKeycode(m_display, XStringToKeysym(each.c_str())); };
    // Modifiers are pressed in the given order and released in reverse, around a single press and
    // release of the key.
    for (const auto& modifier : held) XTestFakeKeyEvent(m_display, code(modifier), True, CurrentTime);
    XTestFakeKeyEvent(m_display, code(name), True, CurrentTime);
    XTestFakeKeyEvent(m_display, code(name), False, CurrentTime);
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) {
        XTestFakeKeyEvent(m_display, code(*modifier), False, CurrentTime);
    }
    XFlush(m_display);
    pause(0.02);
}

XDriver::Picture XDriver::picture() {
    Picture shown;
    int x = 0, y = 0;
    // An empty picture (zero size, no pixels) when no window was found or the image cannot be
    // read.
    if (!originOnScreen(x, y)) return shown;
    // From the root window: what the screen shows there, web content and all.
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(m_width),
                              static_cast<unsigned>(m_height), AllPlanes, ZPixmap);
    if (!image) return shown;
    shown.width = m_width;
    shown.height = m_height;
    shown.pixels.resize(static_cast<size_t>(m_width) * m_height);
    for (int row = 0; row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) {
            // Each pixel value is masked to its low 24 bits and kept as 0xRRGGBB.
            shown.pixels[static_cast<size_t>(row) * m_width + column] =
                static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xffffff);
        }
    }
    XDestroyImage(image);
    return shown;
}

bool XDriver::writePng(const Picture& picture, const std::string& path) {
    // An empty picture writes nothing and returns false.
    if (picture.pixels.empty()) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row because cairo's stride may be wider than width times 4; each 32-bit pixel
    // fits RGB24, whose top byte cairo ignores.
    for (int row = 0; row < picture.height; ++row) {
        std::memcpy(data + static_cast<size_t>(row) * stride, &picture.pixels[static_cast<size_t>(row) * picture.width],
                    static_cast<size_t>(picture.width) * 4);
    }
    // Cairo requires this after the surface's data has been written directly.
    cairo_surface_mark_dirty(surface);
    bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

} // namespace parvela::demo
