#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/desktop/DesktopTest.h"
#include "tests/support/LoopbackServer.h"

namespace parvela::test {

// The WebKitGTK backend for one test (its website store in the test's own folders), and
// small pages served from a loopback server: the contract pages (ContractSite.h: /,
// /article, /pop, /untitled, /framed, /embed, /signin, /moved, /held), and
//   /form      "Form": a text field 300 x 40 at the top left; what is typed becomes the title
//   /colour/RRGGBB  "Colour": 3000 points tall, all of that colour; a click titles it
//                   "clicked X,Y" (the click's place in the page's viewport)
// Needs a started DesktopSession from install() to uninstall().
class WebKitSite {
public:
    // The same site with more pages (or other answers) that a test serves beside them.
    explicit WebKitSite(std::function<void(httplib::Server&)> morePages = nullptr);
    WebKitSite(const WebKitSite&) = delete;
    WebKitSite& operator=(const WebKitSite&) = delete;

    void install();
    // Lets go of the test's WebKit processes and checks that they ended.
    void uninstall();

    std::string url(const std::string& path) const { return m_server.url(path); }
    // The requests the server received for the path, in order.
    std::vector<ReceivedRequest> received(const std::string& path) const;
    // A header field of the first request received for the path; none without either.
    std::optional<std::string> receivedHeader(const std::string& path, const std::string& name) const;
    // The held page is answered from now on.
    void releaseHeldPage();

private:
    std::mutex m_heldMutex;
    std::condition_variable m_heldReleased;
    bool m_held = true;
    LoopbackServer m_server;
};

// A test on real WebKitGTK views against the pages of WebKitSite.
class WebKitSiteTest : public DesktopTest {
public:
    WebKitSiteTest() = default;
    explicit WebKitSiteTest(std::function<void(httplib::Server&)> morePages) : m_site(std::move(morePages)) {}

protected:
    void SetUp() override;
    void TearDown() override;

    std::string url(const std::string& path) const { return m_site.url(path); }
    std::vector<ReceivedRequest> received(const std::string& path) const { return m_site.received(path); }
    std::optional<std::string> receivedHeader(const std::string& path, const std::string& name) const {
        return m_site.receivedHeader(path, name);
    }
    void releaseHeldPage() { m_site.releaseHeldPage(); }

private:
    WebKitSite m_site;
};

} // namespace parvela::test
