#include "tests/platform/desktop/WebKitSiteTest.h"

#include <filesystem>
#include <fstream>

#include "platform/desktop/WebKitEngineContext.h"
#include "platform/web/testing/SimulatedWebContext.h"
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

WebKitSiteTest::WebKitSiteTest() : WebKitSiteTest(nullptr) {}

WebKitSiteTest::WebKitSiteTest(std::function<void(httplib::Server&)> morePages)
    : m_server([this, morePages = std::move(morePages)](httplib::Server& server) {
          // WebKit opens connections ahead of navigations that may never come (a refused
          // one, a new window); stopping the server waits for such idle connections only
          // this long (seconds).
          server.set_keep_alive_timeout(1);
          page(server, "/",
               "<html><head><title>Home</title><script>function count() { return 42; }</script></head><body>"
               "<a id='article' href='/article'>article</a> <a id='part' href='#part'>part</a> "
               "<a id='pop' href='/pop' target='_blank'>pop</a></body></html>");
          page(server, "/article", "<html><head><title>Article</title></head><body>article</body></html>");
          page(server, "/pop", "<html><head><title>Pop</title></head><body>pop</body></html>");
          page(server, "/untitled", "<html><body>no title</body></html>");
          page(server, "/framed", "<html><head><title>Framed</title></head><body><iframe src='/embed'></iframe></body></html>");
          page(server, "/embed", "<html><body>embedded</body></html>");
          server.Get("/signin", [](const httplib::Request&, httplib::Response& response) {
              response.set_header("Set-Cookie", "remember_token=abc; Path=/; Max-Age=86400");
              response.set_content("<html><head><title>Signed in</title></head></html>", "text/html");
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
          server.Get("/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/article"); });
          server.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
              std::unique_lock lock(m_heldMutex);
              m_heldReleased.wait(lock, [this] { return !m_held; });
              response.set_content("<html><head><title>Held</title></head></html>", "text/html");
          });
          if (morePages) morePages(server);
      }) {}

void WebKitSiteTest::SetUp() {
    DesktopTest::SetUp();
    platform::WebKitEngineContext::install();
}

void WebKitSiteTest::TearDown() {
    // The server's threads must not wait for ever when it stops.
    releaseHeldPage();
    // The process-wide shared configuration lets go of this test's context too (for one of
    // an empty simulated site, which starts no process), so that the test's WebKit
    // processes end, and stop writing into the test's folder, before the folder is removed.
    platform::SimulatedWebContext::installBackend(std::make_shared<platform::SimulatedSite>());
    PVShareCookiesManager::shareCookies()->wkProcessPoll()->context();
    EXPECT_TRUE(runUntil([] { return childProcesses().empty(); }, 10)) << "WebKit processes still running";
    DesktopTest::TearDown();
}

std::vector<ReceivedRequest> WebKitSiteTest::received(const std::string& path) const {
    std::vector<ReceivedRequest> matching;
    for (auto& request : m_server.received()) {
        if (request.target == path) matching.push_back(request);
    }
    return matching;
}

std::optional<std::string> WebKitSiteTest::receivedHeader(const std::string& path, const std::string& name) const {
    std::vector<ReceivedRequest> requests = received(path);
    if (requests.empty()) return std::nullopt;
    auto field = requests.front().headers.find(name);
    if (field == requests.front().headers.end()) return std::nullopt;
    return field->second;
}

void WebKitSiteTest::releaseHeldPage() {
    {
        std::lock_guard lock(m_heldMutex);
        m_held = false;
    }
    m_heldReleased.notify_all();
}

} // namespace parvela::test
