#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/desktop/GLibRunLoopDriver.h"

namespace parvela::test {

// A test on the desktop backend: GTK started on the display (once per process, with what
// WebKitGTK needs under Xvfb), the main run loop driven by GLib on the real clock, and a
// cache folder of the test's own.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves the main run loop, and through it GLib, until `done` holds; false after
    // `seconds` without it. The bound only keeps a broken test from hanging.
    static bool runUntil(const std::function<bool()>& done, double seconds = 60);

private:
    std::unique_ptr<platform::GLibRunLoopDriver> m_driver;
};

} // namespace parvela::test
