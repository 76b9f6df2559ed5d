/*
 * Runs external programs for tests and gives each one's standard output and error through a file.
 * spawn forks and execs, and it asks the kernel to send the child SIGTERM when the test process
 * dies. runToEnd wraps the command in timeout(1) and waits for it to end. ChildProcess leaves the
 * program running and reaps it in running() or terminate(), and the destructor ends whatever is
 * left. useFreshProfile changes this process's environment, so it has to come before the spawns it
 * should affect.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

namespace parvela::test {
namespace {

// The pointers point into `arguments`, so that vector has to outlive the returned one. The closing
// nullptr is the end marker execvp requires. The vector is built before fork because allocating in
// the child is not async-signal-safe.
std::vector<char*> argumentVector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Starts the program with its standard output and error in the file; -1 when it cannot.
// The program is terminated when the test process ends, however it ends (a time-out's
// SIGKILL included), so that no server outlives its test.
pid_t spawn(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile) {
    if (arguments.empty()) return -1;
    auto argv = argumentVector(arguments);
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    // The parent gets the child's pid, or −1 when fork failed.
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls until exec.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
    // O_CLOEXEC closes this descriptor at exec, but the dup2 copies on 1 and 2 do not carry the
    // flag, so output and error survive into the program.
    int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0) ::_exit(127);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

} // namespace

// The folders are created and the variables are set in this process, and every child started later
// inherits them.
void useFreshProfile(const std::filesystem::path& folder) {
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}};
    for (const auto& [variable, name] : folders) {
        std::filesystem::create_directories(folder / name);
        ::setenv(variable, (folder / name).c_str(), 1);
    }
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The condition is asked before the deadline is checked, so a zero `seconds` still asks once.
bool waitUntil(const std::function<bool()>& condition, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

Finished runToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile, int seconds) {
    // The command becomes, for example, {"timeout", "30", "prog", …}, and timeout looks "prog" up
    // on PATH.
    std::vector<std::string> bounded{"timeout", std::to_string(seconds)};
    bounded.insert(bounded.end(), arguments.begin(), arguments.end());
    pid_t pid = spawn(bounded, outputFile);
    if (pid <= 0) return {-1, "cannot start " + arguments.front()};
    int status = 0;
    // A wait interrupted by a signal is retried, so `status` always describes the child's end.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // timeout(1) ends with 124 when the time ran out.
    bool exited = WIFEXITED(status) && WEXITSTATUS(status) != 124;
    return {exited ? WEXITSTATUS(status) : -1, fileText(outputFile)};
}

// The pid is taken from spawn at construction, so `started()` reflects only whether fork
// succeeded.
ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile)
    : m_pid(spawn(arguments, outputFile)), m_started(m_pid > 0), m_outputFile(outputFile) {}

ChildProcess::~ChildProcess() { terminate(); }

bool ChildProcess::running() {
    if (m_pid <= 0) return false;
    int status = 0;
    // WNOHANG returns 0 while the child still runs. Once the child has been reaped, its status is
    // kept for terminate() and the pid is cleared, so later calls return false at once.
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_endStatus = status;
    m_pid = -1;
    return false;
}

int ChildProcess::terminate() {
    // A program that ended by itself gives its kept status once. After that, the status is reset
    // to −1.
    if (!running()) return std::exchange(m_endStatus, -1);
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // This wait blocks until the program ends; it is never killed harder than SIGTERM.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return status;
}

} // namespace parvela::test
