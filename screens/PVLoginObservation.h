#pragma once

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "routing/PVMineWebViewLoginSuccess.h"

// The "loginSuccess" observation of the screens that reload after a login: from any
// sender, calling `handler` on the screen while it lives.
template <typename Screen>
platform::Observation observeLoginSuccess(const std::shared_ptr<Screen>& screen, void (Screen::*handler)()) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        PVMineWebViewLoginSuccess::loginSuccessName,
        [weak = std::weak_ptr<Screen>(screen), handler](const platform::Notification&) {
            if (auto alive = weak.lock()) ((*alive).*handler)();
        });
}
