#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/WebEngine.h"

namespace parvela::test {

// A request that reached the contract site, as the site saw it.
struct SiteRequest {
    std::string path; // with the query
    std::vector<std::pair<std::string, std::string>> headers;

    // The header field by its name, whatever its case; none when not sent.
    std::optional<std::string> header(const std::string& name) const;
};

// A web backend the contract runs on: installed for one test, with the contract pages
// (ContractSite.h) on a site of its own.
class ContractBackend {
public:
    virtual ~ContractBackend() = default;

    // Installs the backend for the test; may fail the test (fatally).
    virtual void setUp() = 0;
    // Undoes setUp(), once the test has let go of its engines and views.
    virtual void tearDown() = 0;

    // The whole address of a path on the site.
    virtual std::string url(const std::string& path) const = 0;
    // The requests the site received for the path, in order.
    virtual std::vector<SiteRequest> received(const std::string& path) const = 0;
    // The user follows the link with that id on the page the engine shows.
    virtual void tapLink(platform::WebEngine& engine, const std::string& id) = 0;
    // Addresses where no page can be had, each with the URL error code its load fails with.
    virtual std::vector<std::pair<std::string, long>> failingAddresses() const = 0;
    // The held page is answered from now on.
    virtual void releaseHeldPage() {}

    // Serves the main run loop (on the backend's clock) until `done` holds; false after
    // `seconds` of real time without it. The bound only keeps a broken test from hanging.
    bool waitUntil(const std::function<bool()>& done, double seconds = 60);
};

// A backend for the contract's parameter: its name (which names the test case) and how
// to make one.
struct BackendKind {
    std::string name;
    std::function<std::unique_ptr<ContractBackend>()> make;
};
void PrintTo(const BackendKind& kind, std::ostream* out);
// "SimulatedSite", "WebKitGTK": the last part of each test case's name.
std::string backendName(const ::testing::TestParamInfo<BackendKind>& info);

// A contract test on the backend of its parameter. A fixture of tests that only one
// backend can show derives from a contract's fixture and names that backend instead.
class ContractTest : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual std::unique_ptr<ContractBackend> makeBackend() { return GetParam().make(); }

    std::string url(const std::string& path) const { return m_backend->url(path); }
    std::vector<SiteRequest> received(const std::string& path) const { return m_backend->received(path); }
    // A header field of the first request received for the path; none without either.
    std::optional<std::string> receivedHeader(const std::string& path, const std::string& name) const;
    bool waitUntil(const std::function<bool()>& done, double seconds = 60) { return m_backend->waitUntil(done, seconds); }
    ContractBackend& backend() { return *m_backend; }

private:
    std::unique_ptr<ContractBackend> m_backend;
};

} // namespace parvela::test
