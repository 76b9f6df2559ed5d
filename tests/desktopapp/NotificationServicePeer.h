#pragma once

#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"

namespace parvela::test {

// The stand-in desktop notification service (peers/notification_daemon.py) on the test's
// session bus: it owns org.freedesktop.Notifications and records, one JSON line each,
// every notification and launcher-entry badge update it hears. Ended with the object.
class NotificationServicePeer {
public:
    // Starts it and waits (bounded) until it owns its name; started() says whether it did.
    explicit NotificationServicePeer(const std::filesystem::path& record);

    bool started() const { return m_started; }
    // Waits (bounded) until the service has written the line.
    bool heard(const std::string& line) const;
    // All it has written.
    std::string record() const { return fileText(m_record); }

private:
    std::filesystem::path m_record;
    ChildProcess m_service;
    bool m_started = false;
};

} // namespace parvela::test
