/*
 * Holds the out-of-line parts of the contract fixture: the case-insensitive header lookup, the
 * wait on the main run loop, test-name printing, and the SetUp and TearDown that make and install
 * a backend for each test.
 */
#include "tests/platform/webcontract/ContractBackend.h"

#include <strings.h>

#include "platform/foundation/RunLoop.h"

namespace parvela::test {

std::optional<std::string> SiteRequest::header(const std::string& name) const {
    for (const auto& [field, value] : headers) {
        // strcasecmp ignores case, so "cookie" finds a "Cookie" field, and the first match wins
        // when a field repeats.
        if (::strcasecmp(field.c_str(), name.c_str()) == 0) return value;
    }
    return std::nullopt;
}

bool ContractBackend::waitUntil(const std::function<bool()>& done, double seconds) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

void PrintTo(const BackendKind& kind, std::ostream* out) { *out << kind.name; }

std::string backendName(const ::testing::TestParamInfo<BackendKind>& info) { return info.param.name; }

void ContractTest::SetUp() {
    m_backend = makeBackend();
    m_backend->setUp();
}

void ContractTest::TearDown() {
    // No backend is held when SetUp stopped before makeBackend returned, and then there is nothing
    // to undo.
    if (m_backend) m_backend->tearDown();
}

std::optional<std::string> ContractTest::receivedHeader(const std::string& path, const std::string& name) const {
    std::vector<SiteRequest> requests = received(path);
    if (requests.empty()) return std::nullopt;
    return requests.front().header(name);
}

} // namespace parvela::test
