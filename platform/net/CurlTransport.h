#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/CurlTransfer.h"

namespace platform {

// The one transfer thread of the process: a curl multi handle that carries every request
// in flight, so that many requests cost sockets, not threads. Transfers are handed over
// and abandoned from any thread; their outcomes go to their tasks, which post them to the
// main run loop.
class CurlTransport {
public:
    static CurlTransport& shared();
    ~CurlTransport();
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    // Any thread. Starts the transfer; cancelling its task abandons it.
    void add(std::unique_ptr<CurlTransfer> transfer);

private:
    CurlTransport();
    void abandon(std::uint64_t id);

    // Transfer thread only.
    void run();
    bool takeCommands();
    void collectFinished();
    void expireIdle();
    int waitMilliseconds() const;
    void finish(std::uint64_t id, HttpResult result);

    CURLM* m_multi = nullptr;
    std::atomic<std::uint64_t> m_lastId{0};

    std::mutex m_mutex;
    std::vector<std::unique_ptr<CurlTransfer>> m_incoming;
    std::vector<std::uint64_t> m_abandoned;
    bool m_stopping = false;

    std::map<std::uint64_t, std::unique_ptr<CurlTransfer>> m_active;
    std::thread m_thread;
};

} // namespace platform
