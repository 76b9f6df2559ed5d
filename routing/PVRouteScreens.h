#pragma once

#include <optional>
#include <string>

// What the routes need of the screens they open, which stand a layer above the routes:
// the screens implement these, and a route finds them by a kind test on the controller a
// storyboard made.

// The pushed web page: the address it opens with, set before its view loads.
class PVPushedPageScreen {
public:
    virtual ~PVPushedPageScreen() = default;
    virtual void setLoadHTML(std::optional<std::string> address) = 0;
};

// The external-login screen: the provider's login page, set before it is shown.
class PVExternalLoginScreen {
public:
    virtual ~PVExternalLoginScreen() = default;
    virtual void setLoadingHTML(std::optional<std::string> address) = 0;
};

// The login screen, as the login-success route tells it from other presenting screens.
class PVLoginScreen {
public:
    virtual ~PVLoginScreen() = default;
};
