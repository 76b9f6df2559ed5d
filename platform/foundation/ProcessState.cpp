#include "platform/foundation/ProcessState.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

std::mutex g_mutex;

std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

bool ProcessState::onReset(std::function<void()> reset) {
    std::lock_guard lock(g_mutex);
    resets().push_back(std::move(reset));
    return true;
}

void ProcessState::resetAll() {
    // Copied first: a reset may use another piece for the first time, which registers it.
    std::vector<std::function<void()>> list;
    {
        std::lock_guard lock(g_mutex);
        list = resets();
    }
    for (auto reset = list.rbegin(); reset != list.rend(); ++reset) (*reset)();
}

} // namespace platform
