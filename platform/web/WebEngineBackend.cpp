#include "platform/web/WebEngineBackend.h"

#include "platform/web/SimulatedWebContext.h"

namespace platform {

namespace {

struct Installation {
    WebEngineBackend::ContextFactory factory;
    std::shared_ptr<WebEngineContext> shared;
    std::uint64_t count = 0;
};

Installation& installation() {
    static Installation current;
    return current;
}

} // namespace

void WebEngineBackend::install(ContextFactory factory) {
    Installation& current = installation();
    current = Installation{std::move(factory), nullptr, current.count + 1};
}

void WebEngineBackend::reset() {
    install(nullptr);
}

std::shared_ptr<WebEngineContext> WebEngineBackend::makeContext() {
    const ContextFactory& factory = installation().factory;
    if (factory) return factory();
    return std::make_shared<SimulatedWebContext>(std::make_shared<SimulatedSite>());
}

std::uint64_t WebEngineBackend::installationCount() {
    return installation().count;
}

std::shared_ptr<WebEngineContext> WebEngineBackend::sharedContext() {
    Installation& current = installation();
    if (!current.shared) current.shared = makeContext();
    return current.shared;
}

} // namespace platform
