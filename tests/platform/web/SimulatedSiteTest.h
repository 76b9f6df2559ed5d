#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/web/testing/SimulatedSite.h"
#include "platform/web/testing/SimulatedWebContext.h"
#include "platform/web/WebEngineBackend.h"

namespace parvela::test {

// A test on the simulated web engine: a site of its own, installed as the backend for
// the test's duration.
class SimulatedSiteTest : public ::testing::Test {
protected:
    // Installed on construction, so that web views made by derived fixtures' members
    // already stand on the site.
    SimulatedSiteTest() { platform::SimulatedWebContext::installBackend(site); }
    ~SimulatedSiteTest() override { platform::WebEngineBackend::reset(); }

    // Lets every load step and script answer of the near future happen.
    static void settle(double seconds = 2.0) { platform::RunLoop::main().advance(seconds); }
    // Runs what is due now, without moving the clock.
    static void turn() { platform::RunLoop::main().advance(0); }

    std::shared_ptr<platform::SimulatedSite> site = std::make_shared<platform::SimulatedSite>();
};

} // namespace parvela::test
