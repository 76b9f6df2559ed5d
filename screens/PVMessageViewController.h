#pragma once

#include "platform/foundation/Observation.h"
#include "web/PVWebViewBaseController.h"

// The messages tab: the user's messages while logged in, nothing before; it loads them
// when a login is broadcast.
class PVMessageViewController : public PVWebViewBaseController {
public:
    void initWebViewRouter() override;
    std::optional<std::string> defaultURL() override;
    void deallocHandle() override;
    // "loginSuccess": the messages page, whatever was shown.
    void userLoginSuccess();

    static std::string messagesAddress();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    platform::Observation m_loginObservation;
};
