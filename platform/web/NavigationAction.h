#pragma once

#include <cstdint>
#include <optional>

#include "platform/foundation/UrlRequest.h"

namespace platform {

// Why a navigation happens, as both engine kinds report it.
enum class NavigationType { LinkActivated, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// The frame a navigation is meant for.
struct FrameInfo {
    bool isMainFrame = true;
    bool operator==(const FrameInfo&) const = default;
};

// A navigation the engine wants to make, put to its owner before anything is requested.
// The request carries the whole address. An embedded frame's request comes with a target
// frame that is not the main frame; a request for a new window comes without a target
// frame.
struct NavigationAction {
    UrlRequest request;
    NavigationType navigationType = NavigationType::Other;
    std::optional<FrameInfo> targetFrame = FrameInfo{};
    // A server redirect of a navigation already started (the same load goes on).
    bool isRedirect = false;

    bool isMainFrame() const { return targetFrame && targetFrame->isMainFrame; }
    bool opensNewWindow() const { return !targetFrame.has_value(); }
};

// One main-frame navigation from its start to its end (finish or failure). The id tells
// the events of two navigations apart; the request is the one that started it (after a
// redirect, the redirected request).
struct Navigation {
    std::uint64_t id = 0;
    UrlRequest request;
};

} // namespace platform
