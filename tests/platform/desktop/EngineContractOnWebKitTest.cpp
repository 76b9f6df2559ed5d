/*
 * Runs the shared engine contract and kinds contract suites on the WebKit backend, named per
 * backend by backendName.
 */
#include "tests/platform/desktop/WebKitContractBackend.h"
#include "tests/platform/webcontract/EngineContract.h"
#include "tests/platform/webcontract/KindsContract.h"

namespace parvela::test {

INSTANTIATE_TEST_SUITE_P(WebKit, EngineContract, ::testing::Values(WebKitContractBackend::kind()), backendName);
INSTANTIATE_TEST_SUITE_P(WebKit, KindsContract, ::testing::Values(WebKitContractBackend::kind()), backendName);

} // namespace parvela::test
