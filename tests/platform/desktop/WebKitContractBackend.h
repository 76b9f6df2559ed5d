#pragma once

#include "tests/platform/desktop/DesktopTest.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "tests/platform/webcontract/ContractBackend.h"

namespace parvela::test {

// The contract on WebKitGTK: real views in a desktop session against the contract pages
// of a loopback server, on the real clock.
class WebKitContractBackend : public ContractBackend {
public:
    static BackendKind kind();

    void setUp() override;
    void tearDown() override;
    std::string url(const std::string& path) const override { return m_site.url(path); }
    std::vector<SiteRequest> received(const std::string& path) const override;
    void tapLink(platform::WebEngine& engine, const std::string& id) override;
    std::vector<std::pair<std::string, long>> failingAddresses() const override;
    void releaseHeldPage() override { m_site.releaseHeldPage(); }

private:
    DesktopSession m_session;
    WebKitSite m_site;
    bool m_installed = false;
};

} // namespace parvela::test
