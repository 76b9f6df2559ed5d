#include "platform/net/HttpClient.h"

#include <mutex>

#include "platform/foundation/ProcessState.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/RequestCheck.h"

namespace platform {
namespace {

std::mutex g_trustMutex;
std::optional<std::filesystem::path> g_additionalAuthorities;

void resetsWithProcess() {
    [[maybe_unused]] static const bool resets =
        ProcessState::onReset([] { HttpClient::setAdditionalCertificateAuthorities(std::nullopt); });
}

} // namespace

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

void HttpClient::setAdditionalCertificateAuthorities(std::optional<std::filesystem::path> pemFile) {
    resetsWithProcess();
    std::lock_guard lock(g_trustMutex);
    g_additionalAuthorities = std::move(pemFile);
}

std::optional<std::filesystem::path> HttpClient::additionalCertificateAuthorities() {
    resetsWithProcess();
    std::lock_guard lock(g_trustMutex);
    return g_additionalAuthorities;
}

} // namespace platform
