/*
 * Settles a request once on the main run loop, whichever of cancel() and the transport's outcome
 * comes first. An atomic flag decides the race, and a mutex guards the completion and the stop
 * handler they hand off.
 */
#include "platform/net/HttpTask.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlError.h"

namespace platform {

HttpTask::HttpTask(HttpCompletion completion)
    : m_completion(std::move(completion)), m_backgroundWork(RunLoop::main().beginBackgroundWork()) {}

void HttpTask::cancel() {
    // Whoever flips m_settled first wins; a later deliver() sees it set and drops its outcome.
    if (m_settled.exchange(true)) return;
    std::function<void()> stopTransfer;
    {
        std::lock_guard lock(m_mutex);
        // Taken out under the lock and run after it, so the stop runs without holding the mutex.
        stopTransfer = std::move(m_cancelHandler);
    }
    if (stopTransfer) stopTransfer();
    RunLoop::main().post([self = shared_from_this()]() { self->complete(urlError(UrlErrorCode::cancelled)); });
    endBackgroundWork();
}

void HttpTask::finish(HttpTransportKey key, HttpResult result) {
    // Settled on the main thread, so that a cancel() made there before this runs still wins.
    RunLoop::main().post([self = shared_from_this(), key, result = std::move(result)]() mutable {
        self->deliver(key, std::move(result));
    });
}

void HttpTask::deliver(HttpTransportKey, HttpResult result) {
    if (m_settled.exchange(true)) return;
    endBackgroundWork();
    complete(std::move(result));
}

bool HttpTask::setCancelHandler(HttpTransportKey, std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    // Read under the same lock cancel() takes the handler with, so a handler is either stored
    // before cancel() takes it or refused here.
    if (m_settled) return false;
    m_cancelHandler = std::move(handler);
    return true;
}

void HttpTask::endBackgroundWork() {
    Observation ending; // ended after the lock is let go
    std::lock_guard lock(m_mutex);
    ending = std::move(m_backgroundWork);
}

void HttpTask::complete(HttpResult result) {
    HttpCompletion completion;
    {
        std::lock_guard lock(m_mutex);
        completion = std::move(m_completion);
        // Lets go of whatever the stop handler captured once the outcome is in.
        m_cancelHandler = nullptr;
    }
    if (completion) completion(std::move(result));
}

} // namespace platform
