#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UrlRequest.h"
#include "platform/web/ScriptResult.h"
#include "platform/web/testing/SimulatedSite.h"

namespace platform {

// The page a simulated engine shows, and the small script vocabulary it understands.
//
// Scripts are answered from the page's own answers first (exact text, then without
// surrounding blanks and a final ";"), else by the built-ins: "document.title",
// "document.cookie", "document.readyState" ("interactive" while the page loads,
// "complete" after), "navigator.userAgent", "window.location.href", and
// "JSON.stringify(<script>)" of any of these (the JSON text of its value). A script that
// creates an iframe and sets its src ("createElement('iframe')" ... ".src = '<address>'")
// adds an embedded frame at that address once the page has loaded. Anything else gives
// nothing (undefined).
class SimulatedDocument {
public:
    // What the page's scripts see of the engine.
    struct Environment {
        std::string userAgent;
        std::string cookies;
    };

    // The empty page shown before any load.
    SimulatedDocument() = default;
    SimulatedDocument(UrlRequest request, SimulatedPage page) : m_request(std::move(request)), m_page(std::move(page)) {}

    // The request the page came from (after redirects); none for the initial empty page.
    const std::optional<UrlRequest>& request() const { return m_request; }
    const SimulatedPage& page() const { return m_page; }

    bool isComplete() const { return m_complete; }
    void setComplete() { m_complete = true; }

    ScriptResult evaluate(const std::string& script, const Environment& environment);
    // The frames that scripts added since the last call.
    std::vector<std::string> takeInjectedFrames();

private:
    ScriptResult builtIn(const std::string& script, const Environment& environment);

    std::optional<UrlRequest> m_request;
    SimulatedPage m_page;
    // The initial empty page counts as loaded.
    bool m_complete = !m_request.has_value();
    std::vector<std::string> m_injectedFrames;
};

} // namespace platform
