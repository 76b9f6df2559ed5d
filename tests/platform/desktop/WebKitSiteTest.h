#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "tests/platform/desktop/DesktopTest.h"
#include "tests/support/LoopbackServer.h"

namespace parvela::test {

// A test on real WebKitGTK views: the WebKitGTK backend installed for the test (its
// website store in the test's own folders), and small pages served from a loopback server:
//   /          "Home": a link to /article, a fragment link, a link to /pop in a new window
//   /article   "Article"        /pop  "Pop"          /untitled  a page without title
//   /framed    "Framed", embedding /embed in a frame
//   /signin    "Signed in", setting the cookie remember_token=abc
//   /moved     a redirect to /article
//   /held      "Held", answered only once releaseHeldPage() is called
//   /form      "Form": a text field 300 x 40 at the top left; what is typed becomes the title
//   /colour/RRGGBB  "Colour": 3000 points tall, all of that colour; a click titles it
//                   "clicked X,Y" (the click's place in the page's viewport)
class WebKitSiteTest : public DesktopTest {
public:
    WebKitSiteTest();
    // The same site with more pages (or other answers) that a test serves beside them.
    explicit WebKitSiteTest(std::function<void(httplib::Server&)> morePages);

protected:
    void SetUp() override;
    void TearDown() override;

    std::string url(const std::string& path) const { return m_server.url(path); }
    // The requests the server received for the path, in order.
    std::vector<ReceivedRequest> received(const std::string& path) const;
    // A header field of the first request received for the path; none without either.
    std::optional<std::string> receivedHeader(const std::string& path, const std::string& name) const;
    void releaseHeldPage();

private:
    std::mutex m_heldMutex;
    std::condition_variable m_heldReleased;
    bool m_held = true;
    LoopbackServer m_server;
};

} // namespace parvela::test
