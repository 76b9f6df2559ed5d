#include "platform/net/HttpClient.h"

#include "platform/net/CurlTransport.h"
#include "platform/net/RequestCheck.h"

namespace platform {

std::shared_ptr<HttpTask> HttpClient::send(const UrlRequest& request, HttpCompletion completion) const {
    auto task = std::make_shared<HttpTask>(std::move(completion));
    if (auto problem = problemSendingRequest(request)) {
        task->finish(std::move(*problem));
        return task;
    }
    CurlTransport& transport = CurlTransport::shared();
    transport.add(std::make_unique<CurlTransfer>(request, m_limits, task));
    return task;
}

} // namespace platform
