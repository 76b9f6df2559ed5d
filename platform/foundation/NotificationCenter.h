#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Observation.h"
#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
    std::string name;
    const void* sender = nullptr;
    Value userInfo;
};

// The default notification centre. Observers register for a name and optionally one
// sender; a post runs the matching observers synchronously, in the order they registered.
// Observers may be added or removed during a post: a removed one that has not run yet does
// not run, an added one waits for the next post. A registration lasts while its
// Observation does.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `sender` nullptr means any sender.
    [[nodiscard]] Observation addObserver(std::string name, Handler handler, const void* sender = nullptr);

    void post(const std::string& name, const void* sender = nullptr, Value userInfo = {});

    // Tests start from an empty centre.
    void removeAll();

private:
    struct Registration {
        std::string name;
        const void* sender;
        std::shared_ptr<Handler> handler;
    };
    ObserverList<Registration> m_registrations;
};

} // namespace platform
