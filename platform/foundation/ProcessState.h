#pragma once

#include <functional>

namespace platform {

// The process-wide state (installed services, hooks, shared registries) in one list. Each
// piece puts itself on the list the first time it is used, with what brings it back to
// how the process starts; resetAll() then starts the whole process afresh, which is what
// every test does first. A new global registers here, and no test sees what the one
// before it left.
class ProcessState {
public:
    ProcessState() = delete;

    // Adds `reset` to the list. Returns true, so that it can initialise a function's
    // static flag: `static const bool registered = ProcessState::onReset(...)`.
    static bool onReset(std::function<void()> reset);
    // Runs every reset, the latest registered first (as destructors run), so that what
    // was set up on top of something goes before it.
    static void resetAll();
};

} // namespace platform
