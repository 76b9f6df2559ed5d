#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "platform/foundation/Log.h"

using platform::Log;
using platform::NSLog;

TEST(Log, FormatsTheSystemsSpecifiers) {
    EXPECT_EQ(Log::format("URL load : %@", {"https://h/x"}), "URL load : https://h/x");
    EXPECT_EQ(Log::format("%@   %s    %d", {"msg", "-[PVNet GET]", 42}), "msg   -[PVNet GET]    42");
    EXPECT_EQ(Log::format("%ld items, %0.2f done, 100%%", {7L, 0.456}), "7 items, 0.46 done, 100%");
    EXPECT_EQ(Log::format("%@ and %@", {platform::Value(3), std::optional<std::string>()}), "3 and (null)");
    EXPECT_EQ(Log::format("missing %@ %d", {}), "missing (null) (null)");
    EXPECT_EQ(Log::format("unknown %y stays, dangling %", {}), "unknown %y stays, dangling %");
    EXPECT_EQ(Log::format("%@", {platform::Error("NSURLErrorDomain", -1009, "offline")}),
              "Error Domain=NSURLErrorDomain Code=-1009 \"offline\"");
}

TEST(Log, CaptureTakesTheLinesWhileItLives) {
    {
        Log::Capture capture;
        NSLog("save to keychain failed:%@", "e");
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0], "save to keychain failed:e");
        {
            Log::Capture inner;
            NSLog("inner");
            EXPECT_TRUE(inner.contains("inner"));
        }
        NSLog("outer again");
        EXPECT_TRUE(capture.contains("outer again"));
        EXPECT_FALSE(capture.contains("inner"));
    }
}

namespace {

// What goes to standard error while `write` runs (in this process or in a child it forks).
std::string standardErrorOf(const std::function<void()>& write) {
    std::fflush(stderr);
    FILE* file = std::tmpfile();
    const int kept = ::dup(STDERR_FILENO);
    ::dup2(::fileno(file), STDERR_FILENO);
    write();
    std::fflush(stderr);
    ::dup2(kept, STDERR_FILENO);
    ::close(kept);
    std::string text;
    std::rewind(file);
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    std::fclose(file);
    return text;
}

std::string idsOfThisThread() {
    return "[" + std::to_string(::getpid()) + ":" + std::to_string(::syscall(SYS_gettid)) + "] ";
}

} // namespace

// The ids a line names are kept between lines: they must be those of the thread that
// writes, in a forked child too, whose thread the parent's line named before.
TEST(Log, EveryLineNamesTheProcessAndThreadThatWroteIt) {
    std::string parentIds = idsOfThisThread();
    std::string threadIds;
    std::string childIds;
    std::string written = standardErrorOf([&] {
        NSLog("from the main thread");
        std::thread([&] {
            threadIds = idsOfThisThread();
            NSLog("from another thread");
        }).join();
        int idsPipe[2];
        ASSERT_EQ(::pipe(idsPipe), 0);
        pid_t child = ::fork();
        if (child == 0) {
            NSLog("from a child");
            std::string ids = idsOfThisThread();
            [[maybe_unused]] auto sent = ::write(idsPipe[1], ids.data(), ids.size());
            std::fflush(stderr);
            ::_exit(0);
        }
        ::close(idsPipe[1]);
        char text[64] = {};
        [[maybe_unused]] auto read = ::read(idsPipe[0], text, sizeof text - 1);
        ::close(idsPipe[0]);
        childIds = text;
        ::waitpid(child, nullptr, 0);
        NSLog("from the main thread again");
    });
    // "<date> <time>.<milliseconds> <program>[<process>:<thread>] <text>", the date and time
    // kept between lines of one second.
    const std::regex line(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} test_platform_foundation\[\d+:\d+\] from .*)");
    for (std::size_t start = 0, end; (end = written.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_TRUE(std::regex_match(written.substr(start, end - start), line)) << written.substr(start, end - start);
    }
    EXPECT_NE(written.find(parentIds + "from the main thread\n"), std::string::npos) << written;
    EXPECT_NE(written.find(threadIds + "from another thread\n"), std::string::npos) << written;
    ASSERT_FALSE(childIds.empty());
    EXPECT_NE(childIds, parentIds);
    EXPECT_NE(written.find(childIds + "from a child\n"), std::string::npos) << written;
    EXPECT_NE(written.find(parentIds + "from the main thread again\n"), std::string::npos) << written;
}
