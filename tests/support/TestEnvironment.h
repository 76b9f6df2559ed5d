#pragma once

#include <filesystem>

namespace platform {
class ControlledReachabilitySource;
}

namespace parvela::test {

// Before every test: the main run loop on a fresh virtual clock, an empty default
// notification centre, a new in-memory keychain, a standard defaults store in a new
// temporary folder, the bundle's resources from the source tree, the build-time settings,
// the application and screen at their defaults, a local push client, a reachability
// monitor on a controlled source (reachable), an empty in-memory pasteboard, a WeChat
// bridge with no id, no message composer and no extra certificate authorities; after it,
// no alert view left showing.
void installFreshStatePerTest();

// The temporary folder of the running test (removed after it).
const std::filesystem::path& testFolder();

// The network the running test's reachability monitor watches.
platform::ControlledReachabilitySource& reachability();

} // namespace parvela::test
