#pragma once

#include <memory>

#include "tests/platform/webcontract/ContractBackend.h"

namespace platform {
class SimulatedSite;
}

namespace parvela::test {

// The contract on the simulated engine: the contract pages on a simulated site at
// "http://site.test", on the virtual clock.
class SimulatedBackend : public ContractBackend {
public:
    static constexpr const char* root = "http://site.test";
    static BackendKind kind();

    void setUp() override;
    void tearDown() override;
    std::string url(const std::string& path) const override { return root + path; }
    std::vector<SiteRequest> received(const std::string& path) const override;
    void tapLink(platform::WebEngine& engine, const std::string& id) override;
    std::vector<std::pair<std::string, long>> failingAddresses() const override;

    platform::SimulatedSite& site() { return *m_site; }

private:
    std::shared_ptr<platform::SimulatedSite> m_site;
};

} // namespace parvela::test
