#pragma once

#include <gtk/gtk.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ui/drawing/Geometry.h"

namespace parvela::test {

// Real input from the X server (XTest), at points of a GTK window's content: the events
// come back through the display like a user's. Each call sends at once; the test then
// serves the run loop for GTK to read them.
class XInput {
public:
    explicit XInput(GtkWindow* window) : m_window(window) {}

    void moveTo(platform::Point point);
    void press();
    void release();
    void click(platform::Point point);
    // A click of the secondary (right) button.
    void secondaryClick(platform::Point point);
    // A key with modifiers held, by keysym names: {"Control_L", "a"}.
    void chord(std::initializer_list<const char*> keys);
    // Types lower-case letters and digits on the keyboard.
    void type(const std::string& text);
    // Resizes the window from outside, as a window manager does for the user.
    void resizeWindow(int width, int height);
    // Wheel notches: negative up (to the top of the content), positive down.
    void wheel(platform::Point point, int notches);
    // Sideways: negative left, positive right.
    void wheelSideways(platform::Point point, int notches);
    // A key by its X name ("Tab", "Escape", "Return", "Left"), with the modifiers' keys
    // ("Shift_L", "Alt_L") held around it; down or up alone.
    void key(const std::string& name, const std::vector<std::string>& held = {});
    void keyDown(const std::string& name);
    void keyUp(const std::string& name);
    // A click of another pointer button where the pointer is (8: back).
    void clickButton(unsigned button);

private:
    GtkWindow* m_window;
};

} // namespace parvela::test
