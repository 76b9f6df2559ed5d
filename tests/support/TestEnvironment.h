#pragma once

#include <filesystem>

namespace platform {
class ControlledReachabilitySource;
}

namespace parvela::test {

// Before and after every test, the whole process-wide state back to how the process starts
// (platform::ProcessState::resetAll(): the main run loop on a fresh virtual clock, no
// notification observers, the application, screen and build-time settings at their
// defaults, a local push client, an empty in-memory pasteboard, a WeChat bridge with no
// id, no message composer, no web backend, no extra certificate authorities, no alert view
// showing, no application host, the main bundle in its usual folder, a fresh shared web
// configuration); then, before it, the test's own: a standard defaults store in a new
// temporary folder, a new in-memory keychain and a reachability monitor on a controlled
// source (reachable).
void installFreshStatePerTest();

// The temporary folder of the running test (removed after it).
const std::filesystem::path& testFolder();

// The network the running test's reachability monitor watches.
platform::ControlledReachabilitySource& reachability();

} // namespace parvela::test
