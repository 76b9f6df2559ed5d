#pragma once

#include "platform/foundation/Error.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/web/NavigationAction.h"

namespace platform {

// The owner of an engine (a web view of either kind) hears the engine through this.
// Every call comes on the main thread, never from inside a call the owner made into the
// engine (the engine posts its work to the run loop first), except where said.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;

    // Asked before the engine requests anything for a navigation of any frame (page
    // loads, links, forms, redirects, back and forward, reloads, embedded frames and
    // new-window actions). Answered synchronously: true lets it go ahead, false cancels it.
    // A new navigation cancelled here reports nothing further; a redirect cancelled here
    // fails its navigation with WebErrors::interruptedByPolicyChange().
    virtual bool decidePolicy(const NavigationAction& /*action*/) { return true; }
    // An allowed action without a target frame (a link with a blank target, window.open).
    // The engine opens no window itself; the owner loads the request where it likes, or
    // drops it.
    virtual void createWindow(const NavigationAction& /*action*/) {}

    // The main frame's navigation events, in this order: started, (committed, then
    // finished or failed) or failed provisionally. A navigation superseded by another
    // (a new load, stopLoading) fails with WebErrors::cancelled().
    virtual void didStartProvisionalNavigation(const Navigation& /*navigation*/) {}
    virtual void didCommitNavigation(const Navigation& /*navigation*/) {}
    virtual void didFinishNavigation(const Navigation& /*navigation*/) {}
    virtual void didFailProvisionalNavigation(const Navigation& /*navigation*/, const Error& /*error*/) {}
    virtual void didFailNavigation(const Navigation& /*navigation*/, const Error& /*error*/) {}

    // Property changes, after the engine's getters give the new value.
    virtual void didChangeTitle() {}
    virtual void didChangeUrl() {}
    virtual void didChangeEstimatedProgress() {}
    virtual void didChangeCanGoBack() {}

    // The page shown scrolled or changed size: where it is scrolled to and the size of
    // its content, in points. Reported when the page is shown and at each change.
    virtual void didChangePageScroll(Point /*offset*/, Size /*contentSize*/) {}
};

} // namespace platform
