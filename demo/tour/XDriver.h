#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace parvela::demo {

// Drives a window of another process as a user would, through the X server: pointer and
// keyboard events from XTest, and pictures of what the window shows from the screen.
// Points are in the window's own pixels.
class XDriver {
public:
    XDriver();
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    bool connected() const { return m_display != nullptr; }
    // Waits (bounded) for a top-level window with this name; false when none came. Looks
    // afresh each time (a program started again shows a new window).
    bool findWindow(const std::string& name, double seconds);
    // Asks the window to close, as a window manager does on Alt+F4 (WM_DELETE_WINDOW).
    void closeWindow();
    int width() const { return m_width; }
    int height() const { return m_height; }

    void click(int x, int y);
    // A press, a move in steps and a release: a swipe or a pull.
    void drag(int fromX, int fromY, int toX, int toY, int steps = 12);
    // Types letters, digits and a few punctuation marks.
    void type(const std::string& text);
    // A key by its X name ("Tab", "Escape", "Return"), with modifier keys ("Alt_L") held
    // around it.
    void key(const std::string& name, const std::vector<std::string>& held = {});

    // The window's picture as the screen shows it, 0xRRGGBB per pixel, row by row.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    };
    Picture picture();
    static bool writePng(const Picture& picture, const std::string& path);

    static void pause(double seconds);

private:
    void moveTo(int x, int y);
    bool originOnScreen(int& x, int& y);

    Display* m_display = nullptr;
    Window m_window = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace parvela::demo
