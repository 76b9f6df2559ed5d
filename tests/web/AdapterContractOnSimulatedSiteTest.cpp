#include "tests/platform/webcontract/SimulatedBackend.h"
#include "tests/web/contract/AdapterContract.h"

namespace parvela::test {

INSTANTIATE_TEST_SUITE_P(Simulated, AdapterContract, ::testing::Values(SimulatedBackend::kind()), backendName);

} // namespace parvela::test
