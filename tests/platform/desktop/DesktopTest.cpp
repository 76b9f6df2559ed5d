#include "tests/platform/desktop/DesktopTest.h"

#include <gtk/gtk.h>
#include <stdlib.h>

#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace parvela::test {
namespace {

bool startToolkit() {
    // Under Xvfb's software rendering, accelerated compositing leaves the views blank.
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    // No accessibility bus in a test session; GTK would otherwise look for one on D-Bus.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    return gtk_init_check(nullptr, nullptr);
}

} // namespace

void DesktopSession::start() {
    static const bool started = startToolkit();
    ASSERT_TRUE(started) << "GTK found no display: run the desktop tests through scripts/with-display.sh "
                            "(make test does), for example: scripts/with-display.sh ctest -L desktop";
    ::setenv("XDG_CACHE_HOME", (testFolder() / "cache").c_str(), 1);
    m_driver = std::make_unique<platform::GLibRunLoopDriver>();
}

void DesktopSession::stop() { m_driver.reset(); }

bool DesktopTest::runUntil(const std::function<bool()>& done, double seconds) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

} // namespace parvela::test
