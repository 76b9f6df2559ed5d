/*
 * Defines the contract's pages once and turns them into each backend's site. addContractPages
 * registers them on a simulated site under a root address. serveContractPages serves them over
 * HTTP through httplib as the HTML contractHtml builds. Both read the same list, so titles, links,
 * frames, cookies, redirects and script results agree across backends.
 */
#include "tests/platform/webcontract/ContractSite.h"

#include <httplib.h>

#include "platform/web/testing/SimulatedSite.h"
#include "platform/web/WebErrors.h"

namespace parvela::test {

const std::vector<ContractPage>& contractPages() {
    using platform::ScriptResult;
    using platform::Value;
    // Built on the first call and kept for the program's life. Each function carries the result
    // its call should give, and "boom" gives a script exception.
    static const std::vector<ContractPage> pages = {
        {.path = "/",
         .title = "Home",
         .links = {{"article", "/article"}, {"part", "#part"}, {"pop", "/pop", true}},
         .functions = {{"count", "return 42;", ScriptResult(Value(42))},
                       {"shareInfo", "return {title: 'Home', count: 42};",
                        ScriptResult(Value(Value::Dictionary{{"title", "Home"}, {"count", 42}}))},
                       {"list", "return [1, 'two'];", ScriptResult(Value(Value::Array{1, "two"}))},
                       {"boom", "throw new Error('boom');", ScriptResult(platform::WebErrors::scriptException("Error: boom"))}}},
        {.path = "/article", .title = "Article", .body = "article"},
        {.path = "/pop", .title = "Pop", .body = "pop"},
        {.path = "/untitled", .body = "no title"},
        {.path = "/framed", .title = "Framed", .frames = {"/embed"}},
        {.path = "/embed", .body = "embedded"},
        {.path = "/signin", .title = "Signed in", .cookies = {{"remember_token", "abc"}}},
        {.path = "/moved", .redirectTo = "/article"},
        {.path = "/held", .title = "Held", .held = true},
    };
    return pages;
}

std::string contractHtml(const ContractPage& page) {
    std::string html = "<html><head>";
    if (page.title) html += "<title>" + *page.title + "</title>";
    if (!page.functions.empty()) {
        html += "<script>";
        for (const ContractFunction& function : page.functions) {
            // Each function becomes a top-level declaration with its source as the body, so
            // calling name() in the page runs it.
            html += "function " + function.name + "() { " + function.source + " }\n";
        }
        html += "</script>";
    }
    html += "</head><body>" + page.body;
    for (const ContractLink& link : page.links) {
        // The link's id is both the element id and its visible text, and new-window links get
        // target='_blank'.
        html += " <a id='" + link.id + "' href='" + link.path + "'" + (link.newWindow ? " target='_blank'" : "") + ">" +
                link.id + "</a>";
    }
    for (const std::string& frame : page.frames) html += "<iframe src='" + frame + "'></iframe>";
    return html + "</body></html>";
}

void addContractPages(platform::SimulatedSite& site, const std::string& root) {
    for (const ContractPage& page : contractPages()) {
        platform::SimulatedPage simulated{.title = page.title.value_or(""), .cookies = page.cookies};
        for (const ContractLink& link : page.links) {
            // A fragment link is resolved against the page's own address, for example root + "/" +
            // "#part". Other paths are resolved against the root.
            std::string address = link.path.starts_with("#") ? root + page.path + link.path : root + link.path;
            simulated.links.push_back({address, link.newWindow ? platform::LinkTarget::NewWindow : platform::LinkTarget::SameFrame});
        }
        for (const std::string& frame : page.frames) simulated.frames.push_back(root + frame);
        if (page.redirectTo) simulated.redirectTo = root + *page.redirectTo;
        // Keyed by the call text, so evaluating "count()" on the simulated page gives 42.
        // insert_or_assign keeps the last function when names repeat.
        for (const ContractFunction& function : page.functions) simulated.scripts.insert_or_assign(function.name + "()", function.result);
        site.addPage(root + page.path, std::move(simulated));
    }
}

void serveContractPages(httplib::Server& server, std::function<void()> waitForRelease) {
    for (const ContractPage& page : contractPages()) {
        // The page and the release callback are copied into the handler, so they outlive this
        // loop.
        server.Get(page.path, [page, waitForRelease](const httplib::Request&, httplib::Response& response) {
            // A held page blocks its handler until waitForRelease returns; without a callback it
            // answers at once.
            if (page.held && waitForRelease) waitForRelease();
            // A redirect answers with only the redirect, without cookies or body.
            if (page.redirectTo) {
                response.set_redirect(*page.redirectTo);
                return;
            }
            for (const auto& [name, value] : page.cookies) {
                // Each cookie goes in a Set-Cookie header of its own, set for the whole site and
                // for one day.
                response.set_header("Set-Cookie", name + "=" + value + "; Path=/; Max-Age=86400");
            }
            response.set_content(contractHtml(page), "text/html; charset=utf-8");
        });
    }
}

} // namespace parvela::test
