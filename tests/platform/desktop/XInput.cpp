#include "tests/platform/desktop/XInput.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace parvela::test {
namespace {

Display* display() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

} // namespace

void XInput::moveTo(platform::Point point) {
    // The window's content (its child) may stand off the window's own origin.
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(m_window));
    int x = 0, y = 0, originX = 0, originY = 0;
    gtk_widget_translate_coordinates(content, GTK_WIDGET(m_window), 0, 0, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(m_window)), &originX, &originY);
    XTestFakeMotionEvent(display(), -1, originX + x + static_cast<int>(std::lround(point.x)),
                         originY + y + static_cast<int>(std::lround(point.y)), CurrentTime);
    XFlush(display());
}

void XInput::press() {
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    XFlush(display());
}

void XInput::release() {
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    XFlush(display());
}

void XInput::click(platform::Point point) {
    moveTo(point);
    press();
    release();
}

void XInput::secondaryClick(platform::Point point) {
    moveTo(point);
    XTestFakeButtonEvent(display(), 3, True, CurrentTime);
    XTestFakeButtonEvent(display(), 3, False, CurrentTime);
    XFlush(display());
}

void XInput::chord(std::initializer_list<const char*> keys) {
    for (const char* each : keys) XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), XStringToKeysym(each)), True, CurrentTime);
    for (auto each = std::rbegin(keys); each != std::rend(keys); ++each) {
        XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), XStringToKeysym(*each)), False, CurrentTime);
    }
    XFlush(display());
}

void XInput::type(const std::string& text) {
    for (char each : text) {
        KeyCode key = XKeysymToKeycode(display(), XStringToKeysym(std::string(1, each).c_str()));
        XTestFakeKeyEvent(display(), key, True, CurrentTime);
        XTestFakeKeyEvent(display(), key, False, CurrentTime);
    }
    XFlush(display());
}

void XInput::resizeWindow(int width, int height) {
    XResizeWindow(display(), gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(m_window))), width, height);
    XFlush(display());
}

namespace {

void sendKey(const std::string& name, bool down) {
    KeyCode key = XKeysymToKeycode(display(), XStringToKeysym(name.c_str()));
    XTestFakeKeyEvent(display(), key, down ? True : False, CurrentTime);
}

} // namespace

void XInput::key(const std::string& name, const std::vector<std::string>& held) {
    for (const auto& modifier : held) sendKey(modifier, true);
    sendKey(name, true);
    sendKey(name, false);
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) sendKey(*modifier, false);
    XFlush(display());
}

void XInput::keyDown(const std::string& name) {
    sendKey(name, true);
    XFlush(display());
}

void XInput::keyUp(const std::string& name) {
    sendKey(name, false);
    XFlush(display());
}

void XInput::clickButton(unsigned button) {
    XTestFakeButtonEvent(display(), button, True, CurrentTime);
    XTestFakeButtonEvent(display(), button, False, CurrentTime);
    XFlush(display());
}

void XInput::wheelSideways(platform::Point point, int notches) {
    moveTo(point);
    unsigned button = notches < 0 ? 6 : 7;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display(), button, True, CurrentTime);
        XTestFakeButtonEvent(display(), button, False, CurrentTime);
    }
    XFlush(display());
}

void XInput::wheel(platform::Point point, int notches) {
    moveTo(point);
    unsigned button = notches < 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display(), button, True, CurrentTime);
        XTestFakeButtonEvent(display(), button, False, CurrentTime);
    }
    XFlush(display());
}

} // namespace parvela::test
