#pragma once

#include <memory>

class PVWebViewBaseController;

// The back action of a pushed page: one page back in the web view while it has history,
// else back to the root of the navigation stack. Made for one action and dropped; it
// holds the screen meanwhile.
class PVWebViewBackHandle {
public:
    explicit PVWebViewBackHandle(std::shared_ptr<PVWebViewBaseController> host) : m_host(std::move(host)) {}

    void backHandleImplementation();
    void mainAndCategoryBackHandle();

private:
    std::shared_ptr<PVWebViewBaseController> m_host;
};
