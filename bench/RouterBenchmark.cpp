// The cost of one routing decision, which runs on the main thread inside the engine's
// navigation callback: four routes, realistic addresses, the request parsed beforehand.
#include <benchmark/benchmark.h>

#include "core/categories/StringContains.h"
#include "web/routing/PVWebViewBlankRoute.h"
#include "web/PVWebViewRouter.h"

namespace {

// Stand-ins shaped like the screens' routes: a host test, and a prefix test with a
// substring test, as the push and login routes do.
class HostRoute : public PVWebViewRoute {
public:
    explicit HostRoute(std::string host) : m_host(std::move(host)) {}
    bool matches(const platform::UrlRequest& request) override {
        return request.url() && request.url()->host() == m_host;
    }

private:
    std::string m_host;
};

class SitePushRoute : public PVWebViewRoute {
public:
    bool matches(const platform::UrlRequest& request) override {
        const std::string& address = request.absoluteString();
        return address.rfind("https://www.parvela.com", 0) == 0 && address != "https://www.parvela.com/" &&
               !StringContains::myContainsString(address, "logout");
    }
    bool process(const platform::UrlRequest&) override { return false; }
};

void routeDecision(benchmark::State& state) {
    PVWebViewRouter router;
    router.addRoute(std::make_shared<PVWebViewBlankRoute>())
        .addRoute(std::make_shared<HostRoute>("logout_success"))
        .addRoute(std::make_shared<HostRoute>("login_success"))
        .addRoute(std::make_shared<SitePushRoute>());
    const platform::UrlRequest requests[] = {
        platform::UrlRequest::withString("https://www.parvela.com/pitches/12345?from=home#comments"),
        platform::UrlRequest::withString("about:blank"),
        platform::UrlRequest::withString("https://cdn.example.net/assets/app.js?v=20261214"),
        platform::UrlRequest::withString("parvela://login_success?access_token=abc&token_type=bearer"),
    };
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(router.route(requests[i++ & 3]));
    }
}
BENCHMARK(routeDecision);

} // namespace

BENCHMARK_MAIN();
