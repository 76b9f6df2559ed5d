#pragma once

#include "platform/foundation/Observation.h"
#include "web/PVWebViewBaseController.h"

// The mine tab: the user's home page while logged in, with the sign-out link confirmed
// by its route. It loads its page when a login is broadcast, and once more at its next
// appearance after a sign-out ("refreshMineHTML" is the mark).
class PVMineViewController : public PVWebViewBaseController {
public:
    void initWebViewRouter() override;
    std::optional<std::string> defaultURL() override;
    void deallocHandle() override;
    // "loginSuccess": loads defaultURL, asked anew.
    void userLoginSuccess();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    platform::Observation m_loginObservation;
};
