#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace parvela::test {

// The whole content of a file; empty when it cannot be read.
std::string fileText(const std::filesystem::path& path);

// Asks `condition` every 50 ms until it holds or `seconds` have gone; whether it held.
bool waitUntil(const std::function<bool()>& condition, double seconds);

// Points HOME and the XDG folders at fresh folders under `folder`, so that the programs
// started afterwards begin as on a first start and touch nothing of the user's; with no
// accessibility bus and no compositing, as under the test display.
void useFreshProfile(const std::filesystem::path& folder);

struct Finished {
    int status = -1;    // the exit status; -1 when it did not exit (a signal, the time bound)
    std::string output; // standard output and error
};

// Runs a program (found on PATH when the name has no slash) to its end, with this
// process's environment, bounded in time; its output goes through `outputFile`.
Finished runToEnd(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile,
                  int seconds = 30);

// A program started with this process's environment, its standard output and error in a
// file, running beside the test. Whatever still runs at the end is terminated and waited for.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_started; }
    // Still running (not ended, or ended and not yet waited for by terminate()).
    bool running();
    std::string output() const { return fileText(m_outputFile); }
    // Sends SIGTERM when it still runs and waits for its end; the raw wait status of that end
    // (also when it had ended on its own), -1 when it never started or was ended before.
    int terminate();

private:
    pid_t m_pid = -1;
    bool m_started = false;
    int m_endStatus = -1;
    std::filesystem::path m_outputFile;
};

} // namespace parvela::test
