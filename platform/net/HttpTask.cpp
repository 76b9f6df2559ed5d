#include "platform/net/HttpTask.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlError.h"

namespace platform {

HttpTask::HttpTask(HttpCompletion completion, HttpDelivery delivery)
    : m_delivery(delivery), m_completion(std::move(completion)) {
    // Only a posted outcome is work a nested wait of the main run loop should wait for.
    if (m_delivery == HttpDelivery::MainRunLoop) m_backgroundWork = RunLoop::main().beginBackgroundWork();
}

void HttpTask::cancel() {
    if (m_settled.exchange(true)) return;
    std::function<void()> stopTransfer;
    {
        std::lock_guard lock(m_mutex);
        stopTransfer = std::move(m_cancelHandler);
    }
    if (stopTransfer) stopTransfer();
    if (m_delivery == HttpDelivery::Immediately) {
        complete(urlError(UrlErrorCode::cancelled));
        return;
    }
    RunLoop::main().post([self = shared_from_this()]() { self->complete(urlError(UrlErrorCode::cancelled)); });
    endBackgroundWork();
}

void HttpTask::finish(HttpResult result) {
    if (m_delivery == HttpDelivery::Immediately) {
        if (!m_settled.exchange(true)) complete(std::move(result));
        return;
    }
    // Settled on the main thread, so that a cancel() made there before this runs still wins.
    RunLoop::main().post([self = shared_from_this(), result = std::move(result)]() mutable {
        if (self->m_settled.exchange(true)) return;
        self->complete(std::move(result));
    });
    endBackgroundWork();
}

void HttpTask::setCancelHandler(std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    m_cancelHandler = std::move(handler);
}

void HttpTask::endBackgroundWork() {
    std::shared_ptr<void> token;
    std::lock_guard lock(m_mutex);
    token.swap(m_backgroundWork);
}

void HttpTask::complete(HttpResult result) {
    HttpCompletion completion;
    {
        std::lock_guard lock(m_mutex);
        completion = std::move(m_completion);
        m_cancelHandler = nullptr;
    }
    if (completion) completion(std::move(result));
}

} // namespace platform
