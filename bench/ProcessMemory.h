#pragma once

#include <sys/types.h>

#include <vector>

// The memory of this process and the processes it started (WebKit's web and network
// processes), read from /proc, for the benchmarks.

// The process and all its descendants.
std::vector<pid_t> processTree();

struct Resident {
    double application = 0;
    double total = 0;
    // Shared pages (the WebKit libraries every process maps) divided among their users:
    // what the processes cost together, without counting those pages once per process.
    double proportional = 0;
    int processes = 0;
};

// In megabytes.
Resident resident();
