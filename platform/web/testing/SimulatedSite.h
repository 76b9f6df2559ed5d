#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UrlRequest.h"
#include "platform/web/ScriptResult.h"

namespace platform {

enum class LinkTarget { SameFrame, NewWindow };

// A link on a simulated page, followed by SimulatedWebEngine::tapLink().
struct SimulatedLink {
    std::string address{};
    LinkTarget target = LinkTarget::SameFrame;
};

// One address of a simulated site: what the engine shows for it and how its load goes.
struct SimulatedPage {
    std::string title{};
    std::vector<SimulatedLink> links{};
    // Embedded frames, requested (each through the decision) once the page is shown.
    std::vector<std::string> frames{};
    // A server redirect: the load goes on at this address (after a decision).
    std::optional<std::string> redirectTo{};
    // The load fails before anything is shown, with this NSURLErrorDomain code.
    std::optional<long> failure{};
    // The page is shown, then its load fails with this NSURLErrorDomain code.
    std::optional<long> failureAfterCommit{};
    // Answers of page scripts by their exact text (before the built-in answers).
    std::map<std::string, ScriptResult> scripts{};
    // Cookies the page's response sets for its host (name to value).
    std::map<std::string, std::string> cookies{};
};

// A request that reached the simulated site, with the header fields the engine sent
// ("User-Agent", and "Cookie" when the host has cookies).
struct ReceivedRequest {
    UrlRequest request;
    bool mainFrame = true;
};

// The site a test gives the simulated engine: pages by address, the delay of each load
// step on the run loop's clock, and the requests that reached it.
//
// Addresses are matched by their whole text, else without their fragment. "about:blank"
// is an empty page that requests nothing. Any other address fails: without a scheme with
// NSURLErrorUnsupportedURL, else with NSURLErrorCannotFindHost.
class SimulatedSite {
public:
    static constexpr double defaultStepDelay = 0.1;
    static constexpr double defaultScriptDelay = 0.01;

    void addPage(const std::string& address, SimulatedPage page) { m_pages[address] = std::move(page); }
    // The page served at the address, or none.
    const SimulatedPage* page(const std::string& address) const;

    // Seconds between the steps of a load (started, shown, finished).
    double stepDelay() const { return m_stepDelay; }
    // Seconds before an asynchronous script evaluation answers.
    double scriptDelay() const { return m_scriptDelay; }
    void setScriptDelay(double seconds) { m_scriptDelay = seconds; }
    // Whether the engines drop script evaluations without answering (a lost evaluation).
    bool losesScripts() const { return m_losesScripts; }
    void setLosesScripts(bool loses) { m_losesScripts = loses; }

    const std::vector<ReceivedRequest>& receivedRequests() const { return m_received; }
    // The addresses of the received requests, in order.
    std::vector<std::string> receivedAddresses() const;
    void receive(ReceivedRequest request) { m_received.push_back(std::move(request)); }

private:
    std::map<std::string, SimulatedPage> m_pages;
    double m_stepDelay = defaultStepDelay;
    double m_scriptDelay = defaultScriptDelay;
    bool m_losesScripts = false;
    std::vector<ReceivedRequest> m_received;
};

} // namespace platform
