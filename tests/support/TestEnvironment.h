#pragma once

#include <filesystem>

namespace parvela::test {

// Before every test: the main run loop on a fresh virtual clock, an empty default
// notification centre, a new in-memory keychain, a standard defaults store in a new
// temporary folder, the bundle's resources from the source tree and the build-time
// settings; after it, no alert view left showing.
void installFreshStatePerTest();

// The temporary folder of the running test (removed after it).
const std::filesystem::path& testFolder();

} // namespace parvela::test
