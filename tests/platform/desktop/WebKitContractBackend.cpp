/*
 * Runs the engine contract on WebKitGTK. setUp starts the desktop session and installs the site's
 * WebKit context only if the session started without a fatal failure, and tearDown uninstalls only
 * what was installed before stopping the session. Requests the loopback site received are copied
 * into the contract's form, and a link tap clicks the element in the page.
 */
#include "tests/platform/desktop/WebKitContractBackend.h"

#include "platform/web/WebErrors.h"

namespace parvela::test {

BackendKind WebKitContractBackend::kind() {
    return {"WebKitGTK", [] { return std::make_unique<WebKitContractBackend>(); }};
}

void WebKitContractBackend::setUp() {
    m_session.start();
    // If starting the session failed fatally, m_installed stays false, so tearDown only stops the
    // session.
    if (::testing::Test::HasFatalFailure()) return;
    m_site.install();
    m_installed = true;
}

void WebKitContractBackend::tearDown() {
    if (m_installed) m_site.uninstall();
    m_session.stop();
}

std::vector<SiteRequest> WebKitContractBackend::received(const std::string& path) const {
    std::vector<SiteRequest> requests;
    for (const ReceivedRequest& each : m_site.received(path)) {
        requests.push_back({each.target, {each.headers.begin(), each.headers.end()}});
    }
    return requests;
}

void WebKitContractBackend::tapLink(platform::WebEngine& engine, const std::string& id) {
    // A click in the page, as the user's: a link activated by a gesture.
    bool answered = false;
    engine.evaluateScript("document.getElementById('" + id + "').click()", [&](platform::ScriptResult) { answered = true; });
    // Only the script's answering is awaited, not its result; the failure message names the id.
    ASSERT_TRUE(waitUntil([&] { return answered; })) << id;
}

std::vector<std::pair<std::string, long>> WebKitContractBackend::failingAddresses() const {
    return {{closedPortUrl(), platform::UrlErrorCode::cannotConnectToHost},
            {"unknownscheme:thing", platform::UrlErrorCode::unsupportedUrl}};
}

} // namespace parvela::test
