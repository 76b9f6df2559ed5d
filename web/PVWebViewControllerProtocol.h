#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/UrlRequest.h"

class NVWebViewProvider;
namespace platform {
class View;
}

// What an engine delegate tells its screen, and all it knows of it. The four calls are
// optional: an object that answers none of them lets every request load and ignores the
// rest. The base web screen answers all four.
class PVWebViewControllerProtocol {
public:
    virtual ~PVWebViewControllerProtocol() = default;

    // What the delegates read of their screen: the view their progress bar goes on, and
    // the web view they serve (whose load progress they show). Every screen has both.
    virtual const std::shared_ptr<platform::View>& view() = 0;
    virtual const std::shared_ptr<NVWebViewProvider>& webView() const = 0;

    // Before every navigation request of any frame: true lets the engine load it.
    virtual bool checkURL(const platform::UrlRequest& /*request*/) { return true; }
    // The engine started a load.
    virtual void startLoadWebView() {}
    // A load failed. The request is the one the delegate reports (none before the web
    // view ever had one).
    virtual void failLoadOrNavigation(const std::optional<platform::UrlRequest>& /*request*/,
                                      const platform::Error& /*error*/) {}
    // A load finished.
    virtual void finishLoadOrNavigation(const std::optional<platform::UrlRequest>& /*request*/,
                                        const std::shared_ptr<NVWebViewProvider>& /*webView*/) {}
};
