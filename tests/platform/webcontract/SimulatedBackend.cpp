/*
 * Runs the web contract on the simulated engine. setUp builds a simulated site, fills it with the
 * contract pages under root and installs it as the engine backend; tearDown resets that backend.
 * received and tapLink both read m_site, so they only work after setUp has run. received filters
 * the site's log of requests by full address. tapLink finds a named link on the shown contract
 * page and has the simulated engine follow it. failingAddresses pairs addresses with the error
 * code a load of each should end in.
 */
#include "tests/platform/webcontract/SimulatedBackend.h"

#include <algorithm>

#include "platform/web/testing/SimulatedSite.h"
#include "platform/web/testing/SimulatedWebContext.h"
#include "platform/web/testing/SimulatedWebEngine.h"
#include "platform/web/WebEngineBackend.h"
#include "platform/web/WebErrors.h"
#include "tests/platform/webcontract/ContractSite.h"

namespace parvela::test {

// The lambda makes a new backend each time it is called, so no site state passes from one backend
// to the next.
BackendKind SimulatedBackend::kind() {
    return {"SimulatedSite", [] { return std::make_unique<SimulatedBackend>(); }};
}

void SimulatedBackend::setUp() {
    m_site = std::make_shared<platform::SimulatedSite>();
    addContractPages(*m_site, root);
    platform::SimulatedWebContext::installBackend(m_site);
}

void SimulatedBackend::tearDown() { platform::WebEngineBackend::reset(); }

std::vector<SiteRequest> SimulatedBackend::received(const std::string& path) const {
    std::vector<SiteRequest> matching;
    for (const platform::ReceivedRequest& each : m_site->receivedRequests()) {
        if (each.request.absoluteString() != url(path)) continue;
        matching.push_back({path, each.request.allHTTPHeaderFields()});
    }
    return matching;
}

void SimulatedBackend::tapLink(platform::WebEngine& engine, const std::string& id) {
    const platform::SimulatedPage* shown = engine.url() ? m_site->page(engine.url()->absoluteString()) : nullptr;
    ASSERT_TRUE(shown) << "no contract page shown";
    std::string shownPath = engine.url()->absoluteString().substr(std::string(root).size());
    const auto& pages = contractPages();
    auto page = std::find_if(pages.begin(), pages.end(), [&](const ContractPage& each) { return each.path == shownPath; });
    ASSERT_NE(page, pages.end()) << shownPath;
    auto link = std::find_if(page->links.begin(), page->links.end(), [&](const ContractLink& each) { return each.id == id; });
    ASSERT_NE(link, page->links.end()) << id;
    std::string address = link->path.starts_with("#") ? url(page->path + link->path) : url(link->path);
    ASSERT_TRUE(platform::SimulatedWebEngine::of(engine)->tapLink(address)) << address;
}

std::vector<std::pair<std::string, long>> SimulatedBackend::failingAddresses() const {
    return {{"http://nowhere.test/", platform::UrlErrorCode::cannotFindHost}, {"nowhere", platform::UrlErrorCode::unsupportedUrl}};
}

} // namespace parvela::test
