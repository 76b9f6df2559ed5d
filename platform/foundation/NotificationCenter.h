#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
// not run, an added one waits for the next post.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // `observer` identifies the registering object for removeObserver(observer); `sender`
    // nullptr means any sender.
    ObserverId addObserver(const void* observer, std::string name, Handler handler, const void* sender = nullptr);
    void removeObserver(ObserverId id);
    // Every registration of the object, or only those for one name.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);

    void post(const std::string& name, const void* sender = nullptr, Value userInfo = {});

    // Tests start from an empty centre.
    void removeAll();

private:
    struct Registration {
        ObserverId id;
        const void* observer;
        std::string name;
        const void* sender;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Registration> m_registrations;
    ObserverId m_nextId = 1;
};

} // namespace platform
