#include "bench/ProcessMemory.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

namespace {

// A "Key:  <kB> kB" line of a /proc file of the process, in megabytes.
double megabytesOf(pid_t pid, const char* file, const std::string& wanted) {
    std::ifstream lines("/proc/" + std::to_string(pid) + "/" + file);
    std::string key;
    while (lines >> key) {
        if (key == wanted) {
            double kilobytes = 0;
            lines >> kilobytes;
            return kilobytes / 1024;
        }
        lines.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0; // a kernel thread, or a process already gone
}

} // namespace

// The process and all its descendants.
std::vector<pid_t> processTree() {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (command) state ppid ...": the command may hold blanks and parentheses.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        children[parent].push_back(std::stoi(name));
    }
    std::vector<pid_t> tree{::getpid()};
    for (std::size_t next = 0; next < tree.size(); ++next) {
        for (pid_t child : children[tree[next]]) tree.push_back(child);
    }
    return tree;
}

Resident resident() {
    Resident measured;
    for (pid_t pid : processTree()) {
        double megabytes = megabytesOf(pid, "status", "VmRSS:");
        if (pid == ::getpid()) measured.application = megabytes;
        measured.total += megabytes;
        measured.proportional += megabytesOf(pid, "smaps_rollup", "Pss:");
        ++measured.processes;
    }
    return measured;
}

