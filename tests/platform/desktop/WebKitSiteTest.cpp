#include "tests/platform/desktop/WebKitSiteTest.h"

#include <filesystem>
#include <fstream>

#include "platform/desktop/WebKitEngineContext.h"
#include "platform/web/testing/SimulatedWebContext.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/webcontract/ContractSite.h"
#include "web/PVShareCookiesManager.h"

namespace parvela::test {
namespace {

// The processes this one started that still run (WebKit's web and network processes).
std::vector<std::string> childProcesses() {
    std::vector<std::string> children;
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream list(thread.path() / "children");
        std::string pid;
        while (list >> pid) children.push_back(pid);
    }
    return children;
}

void page(httplib::Server& server, const std::string& path, const std::string& html) {
    server.Get(path, [html](const httplib::Request&, httplib::Response& response) {
        response.set_content(html, "text/html; charset=utf-8");
    });
}

} // namespace

WebKitSite::WebKitSite(std::function<void(httplib::Server&)> morePages)
    : m_server([this, morePages = std::move(morePages)](httplib::Server& server) {
          // WebKit opens connections ahead of navigations that may never come (a refused
          // one, a new window); stopping the server waits for such idle connections only
          // this long (seconds).
          server.set_keep_alive_timeout(1);
          serveContractPages(server, [this] {
              std::unique_lock lock(m_heldMutex);
              m_heldReleased.wait(lock, [this] { return !m_held; });
          });
          // A tall page of one colour that shows where it was last clicked in its title.
          server.Get(R"(/colour/([0-9a-f]{6}))", [](const httplib::Request& request, httplib::Response& response) {
              std::string colour = request.matches[1];
              response.set_content(
                  "<html><head><title>Colour</title><style>html,body{margin:0;background:#" + colour +
                      "}</style></head><body style='height:3000px'><script>"
                      "addEventListener('click', e => { document.title = 'clicked ' + e.clientX + ',' + e.clientY; });"
                      "</script></body></html>",
                  "text/html");
          });
          page(server, "/form",
               "<html><head><title>Form</title></head><body style='margin:0'>"
               "<input id='field' style='width:300px;height:40px' oninput='document.title = this.value'>"
               "</body></html>");
          if (morePages) morePages(server);
      }) {}

void WebKitSite::install() { platform::WebKitEngineContext::install(); }

void WebKitSite::uninstall() {
    // The server's threads must not wait for ever when it stops.
    releaseHeldPage();
    // The process-wide shared configuration lets go of this test's context too (for one of
    // an empty simulated site, which starts no process), so that the test's WebKit
    // processes end, and stop writing into the test's folder, before the folder is removed.
    platform::SimulatedWebContext::installBackend(std::make_shared<platform::SimulatedSite>());
    PVShareCookiesManager::shareCookies()->wkProcessPoll()->context();
    EXPECT_TRUE(platform::RunLoop::main().runUntil([] { return childProcesses().empty(); }, 10))
        << "WebKit processes still running";
}

std::vector<ReceivedRequest> WebKitSite::received(const std::string& path) const {
    std::vector<ReceivedRequest> matching;
    for (auto& request : m_server.received()) {
        if (request.target == path) matching.push_back(request);
    }
    return matching;
}

std::optional<std::string> WebKitSite::receivedHeader(const std::string& path, const std::string& name) const {
    std::vector<ReceivedRequest> requests = received(path);
    if (requests.empty()) return std::nullopt;
    auto field = requests.front().headers.find(name);
    if (field == requests.front().headers.end()) return std::nullopt;
    return field->second;
}

void WebKitSite::releaseHeldPage() {
    {
        std::lock_guard lock(m_heldMutex);
        m_held = false;
    }
    m_heldReleased.notify_all();
}

void WebKitSiteTest::SetUp() {
    DesktopTest::SetUp();
    if (HasFatalFailure()) return;
    m_site.install();
}

void WebKitSiteTest::TearDown() {
    m_site.uninstall();
    DesktopTest::TearDown();
}

} // namespace parvela::test
