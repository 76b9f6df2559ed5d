#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/Observation.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpTask.h"

namespace platform {

// The curl multi handle that carries every request in flight, driven from the main run
// loop itself: curl's sockets are file-descriptor watches of the loop and its timer a
// real-time deadline there, so many requests cost sockets, not threads, and an outcome
// reaches its task in the loop's turn that read it, without a hand-over between threads.
class CurlTransport {
public:
    // Main thread.
    static CurlTransport& shared();
    ~CurlTransport();
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    // Any thread (from another, the start is posted to the main run loop). Starts the
    // request, which must have passed checkSendable(); cancelling its task
    // abandons it.
    void add(const UrlRequest& request, const HttpLimits& limits, std::shared_ptr<HttpTask> task);

    // Any thread. Carries one transfer on a multi handle of its own, waiting on the calling
    // thread until it ends; the main run loop is neither used nor needed.
    static HttpResult perform(CurlTransfer& transfer);

private:
    // Made in its node of m_active, which it leaves only to be released.
    struct Active {
        Active(const UrlRequest& request, const HttpLimits& limits, CURL* spare, std::shared_ptr<HttpTask> owner)
            : transfer(request, limits, spare), task(std::move(owner)) {}
        CurlTransfer transfer;
        std::shared_ptr<HttpTask> task;
    };

    CurlTransport();
    void start(const UrlRequest& request, const HttpLimits& limits, std::shared_ptr<HttpTask> task);
    // Detaches a transfer from the multi handle and keeps its easy handle for the next.
    void release(CurlTransfer& transfer);
    void abandon(std::uint64_t id);

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long milliseconds, void* self);
    // Lets curl act on a socket that is ready (or on its timer), then ends what it finished.
    void act(curl_socket_t socket, int events);
    void collectFinished();
    void expireIdle();
    void finish(std::uint64_t id, HttpResult result);

    CURLM* m_multi = nullptr;
    std::uint64_t m_lastId = 0;
    std::map<std::uint64_t, Active> m_active;
    // Outcomes read in one act(), in a buffer kept between them (see collectFinished()).
    std::vector<std::pair<std::uint64_t, HttpResult>> m_finished;
    std::map<curl_socket_t, Observation> m_socketWatches;
    // Easy handles of ended transfers, reset: a new one costs allocations a reused one has
    // made already.
    std::vector<CURL*> m_spareHandles;
    Observation m_curlTimer;
    Observation m_expiryWatch;
    CurlTransfer::Clock::time_point m_expiryWatchedAt = CurlTransfer::Clock::time_point::max();
};

} // namespace platform
