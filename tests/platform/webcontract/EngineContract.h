#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineClient.h"
#include "tests/platform/webcontract/ContractBackend.h"

namespace parvela::test {

// Writes down what an engine tells its owner ("start", "commit", "url <address>",
// "finish", "fail-provisional", "fail"), and refuses the addresses it is told to.
class RecordingEngineClient : public platform::WebEngineClient {
public:
    std::vector<std::string> events;
    // The events with the decisions among them ("decide <address>").
    std::vector<std::string> timeline;
    std::vector<platform::NavigationAction> decided;
    std::vector<platform::NavigationAction> windows;
    std::vector<platform::Navigation> started;
    std::vector<platform::Navigation> finished;
    std::vector<platform::Error> failures;
    std::vector<double> progress;
    std::set<std::string> refused;
    platform::WebEngine* engine = nullptr;
    // Run inside the next decision, before it is answered.
    std::function<void()> duringDecision;

    int count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
    int ends() const { return count("finish") + count("fail-provisional") + count("fail"); }
    std::vector<std::string> decidedAddresses() const;

    bool decidePolicy(const platform::NavigationAction& action) override;
    void createWindow(const platform::NavigationAction& action) override { windows.push_back(action); }
    void didStartProvisionalNavigation(const platform::Navigation& navigation) override;
    void didCommitNavigation(const platform::Navigation&) override { record("commit"); }
    void didFinishNavigation(const platform::Navigation& navigation) override;
    void didFailProvisionalNavigation(const platform::Navigation&, const platform::Error& error) override;
    void didFailNavigation(const platform::Navigation&, const platform::Error& error) override;
    void didChangeUrl() override;
    void didChangeEstimatedProgress() override { progress.push_back(engine->estimatedProgress()); }

private:
    void record(const std::string& event);
};

// The engine seam's rules (WebEngine, WebEngineClient, WebEngineContext) on one backend:
// an engine of the shared context, heard by a recording client.
class EngineContract : public ContractTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the address and waits for its navigation's end (finished or failed).
    void loadAndWait(const std::string& address);
    // Runs the script in the engine's page and waits for its answer.
    platform::ScriptResult evaluate(const std::string& script) { return evaluate(*engine, script); }
    platform::ScriptResult evaluate(platform::WebEngine& on, const std::string& script);

    std::shared_ptr<platform::WebEngine> engine;
    RecordingEngineClient client;
};

} // namespace parvela::test
