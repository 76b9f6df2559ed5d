#include "tests/desktopapp/NotificationServicePeer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace parvela::test {

NotificationServicePeer::NotificationServicePeer(const std::filesystem::path& record) : m_record(record) {
    std::string script = PARVELA_SOURCE_DIR "/tests/desktopapp/peers/notification_daemon.py";
    char* argv[] = {const_cast<char*>("/usr/bin/python3"), script.data(), const_cast<char*>(m_record.c_str()), nullptr};
    if (posix_spawn(&m_pid, "/usr/bin/python3", nullptr, nullptr, argv, environ) != 0) m_pid = -1;
    m_started = m_pid > 0 && heard(R"({"ready": true})");
}

NotificationServicePeer::~NotificationServicePeer() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

bool NotificationServicePeer::heard(const std::string& line) const {
    for (int i = 0; i < 200; ++i) {
        if (record().find(line + "\n") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string NotificationServicePeer::record() const {
    std::ifstream file(m_record, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace parvela::test
