/*
 * Runs the engine and kinds contract suites against the simulated backend, naming each instance
 * through backendName.
 */
#include "tests/platform/webcontract/EngineContract.h"
#include "tests/platform/webcontract/KindsContract.h"
#include "tests/platform/webcontract/SimulatedBackend.h"

namespace parvela::test {

INSTANTIATE_TEST_SUITE_P(Simulated, EngineContract, ::testing::Values(SimulatedBackend::kind()), backendName);
INSTANTIATE_TEST_SUITE_P(Simulated, KindsContract, ::testing::Values(SimulatedBackend::kind()), backendName);

} // namespace parvela::test
