#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/ScriptResult.h"

namespace httplib {
class Server;
}
namespace platform {
class SimulatedSite;
}

namespace parvela::test {

// A link of a contract page, by the id of its element.
struct ContractLink {
    std::string id;
    std::string path; // "/article", "#part"
    bool newWindow = false;
};

// A function a contract page defines: `source` is its JavaScript body, which a real engine
// runs; `result` is what calling it gives, which the simulated page answers with.
struct ContractFunction {
    std::string name;
    std::string source;
    platform::ScriptResult result;
};

// One page of the contract site, by its path on the site.
struct ContractPage {
    std::string path;
    std::optional<std::string> title{}; // none: a page without a title element
    std::string body{};
    std::vector<ContractLink> links{};
    std::vector<std::string> frames{}; // paths of embedded frames
    std::optional<std::string> redirectTo{}; // a path
    std::map<std::string, std::string> cookies{};
    std::vector<ContractFunction> functions{};
    // Answered only once the test releases it (a real server); the simulated site answers
    // it as any page, one load step later.
    bool held = false;
};

// The pages every backend serves for the engine contract, as WebKit and the simulated
// engine both see them:
//   /          "Home": links to /article, to "#part" and to /pop in a new window; the
//              functions count() (42), shareInfo() (an object), list() (an array),
//              boom() (throws "boom")
//   /article   "Article"        /pop  "Pop"          /untitled  a page without title
//   /framed    "Framed", embedding /embed in a frame
//   /signin    "Signed in", setting the cookie remember_token=abc
//   /moved     a redirect to /article
//   /held      "Held", answered only once the test releases it
const std::vector<ContractPage>& contractPages();

// The page as HTML.
std::string contractHtml(const ContractPage& page);

// The pages on a simulated site, at `root` + path ("http://site.test" + "/article").
void addContractPages(platform::SimulatedSite& site, const std::string& root);

// The pages on a loopback server; a held page's handler calls `waitForRelease` first
// (on the server's thread).
void serveContractPages(httplib::Server& server, std::function<void()> waitForRelease);

} // namespace parvela::test
