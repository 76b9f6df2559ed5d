#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/web/WebEngineContext.h"

namespace platform {

// The backend that web views are made on, chosen once at start: the desktop installs
// WebKitGTK, tests install a simulated site. Making a web view with none installed
// throws std::logic_error saying so, rather than quietly showing nothing.
class WebEngineBackend {
public:
    using ContextFactory = std::function<std::shared_ptr<WebEngineContext>()>;

    // Replaces the backend; the shared context is made afresh from it at its next use.
    static void install(ContextFactory factory);
    // Back to none installed.
    static void reset();

    // A new context: a process pool of its own.
    static std::shared_ptr<WebEngineContext> makeContext();
    // The context of web views made without a configuration (the UIWebView kind, and the
    // WKWebView kind's default configuration): one per installation.
    static std::shared_ptr<WebEngineContext> sharedContext();
    // Counts installations, so that holders of a context made for the whole process (the
    // shared configuration) make a new one after another backend was installed (tests).
    static std::uint64_t installationCount();
};

} // namespace platform
