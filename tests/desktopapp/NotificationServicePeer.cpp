/*
 * Runs the Python notification service as a child process and answers every question by polling
 * the record file it appends to, for at most ten seconds.
 */
#include "tests/desktopapp/NotificationServicePeer.h"

namespace parvela::test {

NotificationServicePeer::NotificationServicePeer(const std::filesystem::path& record)
    : m_record(record),
      m_service({"/usr/bin/python3", PARVELA_SOURCE_DIR "/tests/desktopapp/peers/notification_daemon.py", record.string()},
                record.parent_path() / (record.filename().string() + ".out")) {
    m_started = m_service.started() && heard(R"({"ready": true})");
}

bool NotificationServicePeer::heard(const std::string& line) const {
    // Matching with the newline requires the text to end where a recorded line ends.
    return waitUntil([&] { return record().find(line + "\n") != std::string::npos; }, 10);
}

} // namespace parvela::test
