/*
 * Runs the shared AdapterContract suite once, against the WebKit backend, with the name from
 * backendName.
 */
#include "tests/platform/desktop/WebKitContractBackend.h"
#include "tests/web/contract/AdapterContract.h"

namespace parvela::test {

INSTANTIATE_TEST_SUITE_P(WebKit, AdapterContract, ::testing::Values(WebKitContractBackend::kind()), backendName);

} // namespace parvela::test
