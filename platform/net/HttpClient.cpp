/*
 * Checks each request before it goes out: a failed check finishes the task at once with that
 * error. Otherwise the request goes to the shared transport, or, for the synchronous path, to a
 * blocking transfer made on the spot.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/CurlTransport.h"
#include "platform/net/RequestCheck.h"

namespace platform {

std::shared_ptr<HttpTask> HttpClient::send(const UrlRequest& request, HttpCompletion completion) const {
    auto task = std::make_shared<HttpTask>(std::move(completion));
    if (auto problem = checkSendable(request).failure()) {
        task->finish({}, std::move(*problem));
        return task;
    }
    CurlTransport::shared().add(request, m_limits, task);
    return task;
}

HttpResult HttpClient::sendSynchronously(const UrlRequest& request) const {
    if (auto problem = checkSendable(request).failure()) return std::move(*problem);
    CurlTransfer transfer(request, m_limits);
    return CurlTransport::perform(transfer);
}

} // namespace platform
