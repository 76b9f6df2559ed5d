#include "platform/web/WebEngineBackend.h"

#include "platform/foundation/ProcessState.h"

namespace platform {

namespace {

struct Installation {
    WebEngineBackend::ContextFactory factory;
    std::shared_ptr<WebEngineContext> shared;
    std::uint64_t count = 0;
};

Installation& installation() {
    static Installation current;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { WebEngineBackend::reset(); });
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
    if (!factory) {
        throw std::logic_error("No web backend is installed: install one with WebEngineBackend::install at start "
                               "(on the desktop, WebKitEngineContext::install).");
    }
    return factory();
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
