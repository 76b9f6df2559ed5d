#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/desktop/GLibRunLoopDriver.h"

namespace parvela::test {

// The desktop backend for one test, while started: GTK started on the display (once per
// process, with what WebKitGTK needs under Xvfb), the main run loop driven by GLib on the
// real clock, and a cache folder of the test's own.
class DesktopSession {
public:
    // Fails the test (fatally) when there is no display.
    void start();
    void stop();

private:
    std::unique_ptr<platform::GLibRunLoopDriver> m_driver;
};

// A test on the desktop backend (DesktopSession).
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override { m_session.start(); }
    void TearDown() override { m_session.stop(); }

    // Serves the main run loop, and through it GLib, until `done` holds; false after
    // `seconds` without it. The bound only keeps a broken test from hanging.
    static bool runUntil(const std::function<bool()>& done, double seconds = 60);

private:
    DesktopSession m_session;
};

} // namespace parvela::test
