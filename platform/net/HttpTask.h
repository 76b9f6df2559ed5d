#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Observation.h"
#include "platform/foundation/Result.h"
#include "platform/net/HttpResponse.h"

namespace platform {

// A request's outcome: the server's response, whatever its status, or why none came.
using HttpResult = Result<HttpResponse>;
using HttpCompletion = std::function<void(HttpResult)>;

// What only the carriers of a transfer can make: the calls of a task that carry its
// outcome take one first, so that no user of a task can call them.
class HttpTransportKey {
    friend class HttpClient;
    friend class CurlTransport;
    HttpTransportKey() = default;
};

// One request in flight. Its completion runs exactly once, on the main run loop: with the
// outcome, or with a cancelled error (-999) when cancel() comes first. Dropping the task
// does not stop the request.
class HttpTask : public std::enable_shared_from_this<HttpTask> {
public:
    explicit HttpTask(HttpCompletion completion);
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    // Any thread. Until the completion has run, stops the transfer and makes the completion
    // report cancellation (posted, never called from inside cancel()). Later calls do nothing.
    void cancel();

    // Any thread. Hands the outcome to the main run loop; it is dropped there if the task was
    // cancelled or finished meanwhile.
    void finish(HttpTransportKey, HttpResult result);
    // Main thread, from the loop's own work (never inside the call that started the
    // request). Runs the completion with the outcome now, unless the task was cancelled or
    // finished before.
    void deliver(HttpTransportKey, HttpResult result);

    // Called once by whatever carries the transfer, so that cancel() can stop it. False
    // when the task was cancelled already: the transfer is not to start.
    bool setCancelHandler(HttpTransportKey, std::function<void()> handler);

private:
    void complete(HttpResult result);
    // Ends the task's hold on the run loop, once its outcome is on its way.
    void endBackgroundWork();

    std::atomic<bool> m_settled{false};
    std::mutex m_mutex;
    HttpCompletion m_completion;
    std::function<void()> m_cancelHandler;
    // Keeps a nested wait on the virtual clock waiting for this request's outcome.
    Observation m_backgroundWork;
};

} // namespace platform
