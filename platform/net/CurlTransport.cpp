#include "platform/net/CurlTransport.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlError.h"

namespace platform {
namespace {

// The longest the thread sleeps in one wait; new work wakes it at once.
constexpr int longestWaitMilliseconds = 1000;

} // namespace

CurlTransport& CurlTransport::shared() {
    static CurlTransport transport;
    return transport;
}

CurlTransport::CurlTransport() {
    // Made first, so that the run loop outlives this thread's last post at exit.
    RunLoop::main();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
    m_thread = std::thread([this]() { run(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    for (auto& [id, transfer] : m_active) curl_multi_remove_handle(m_multi, transfer->handle());
    m_active.clear();
    curl_multi_cleanup(m_multi);
}

void CurlTransport::add(std::unique_ptr<CurlTransfer> transfer) {
    const std::uint64_t id = ++m_lastId;
    transfer->setId(id);
    transfer->task().setCancelHandler([this, id]() { abandon(id); });
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(m_multi);
}

void CurlTransport::abandon(std::uint64_t id) {
    {
        std::lock_guard lock(m_mutex);
        m_abandoned.push_back(id);
    }
    curl_multi_wakeup(m_multi);
}

void CurlTransport::run() {
    while (takeCommands()) {
        int running = 0;
        curl_multi_perform(m_multi, &running);
        collectFinished();
        expireIdle();
        curl_multi_poll(m_multi, nullptr, 0, waitMilliseconds(), nullptr);
    }
}

bool CurlTransport::takeCommands() {
    std::vector<std::unique_ptr<CurlTransfer>> incoming;
    std::vector<std::uint64_t> abandoned;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return false;
        incoming.swap(m_incoming);
        abandoned.swap(m_abandoned);
    }
    for (auto& transfer : incoming) {
        if (!transfer->handle() || curl_multi_add_handle(m_multi, transfer->handle()) != CURLM_OK) {
            transfer->task().finish(urlError(UrlErrorCode::unknown));
            continue;
        }
        transfer->noteActivity();
        const std::uint64_t id = transfer->id();
        m_active.emplace(id, std::move(transfer));
    }
    // A transfer is always added before it can be abandoned, so adds go first.
    for (const std::uint64_t id : abandoned) {
        const auto found = m_active.find(id);
        if (found == m_active.end()) continue;
        curl_multi_remove_handle(m_multi, found->second->handle());
        m_active.erase(found);
    }
    return true;
}

void CurlTransport::collectFinished() {
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &remaining)) {
        if (message->msg != CURLMSG_DONE) continue;
        CurlTransfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        const CURLcode code = message->data.result;
        finish(transfer->id(), transfer->outcome(code));
    }
}

void CurlTransport::expireIdle() {
    const auto now = CurlTransfer::Clock::now();
    std::vector<std::uint64_t> expired;
    for (const auto& [id, transfer] : m_active) {
        if (transfer->expiry() <= now) expired.push_back(id);
    }
    for (const std::uint64_t id : expired) finish(id, urlError(UrlErrorCode::timedOut));
}

void CurlTransport::finish(std::uint64_t id, HttpResult result) {
    const auto found = m_active.find(id);
    if (found == m_active.end()) return;
    std::unique_ptr<CurlTransfer> transfer = std::move(found->second);
    m_active.erase(found);
    curl_multi_remove_handle(m_multi, transfer->handle());
    transfer->task().finish(std::move(result));
}

int CurlTransport::waitMilliseconds() const {
    long curlWait = -1;
    curl_multi_timeout(m_multi, &curlWait);
    long wait = curlWait < 0 ? longestWaitMilliseconds : std::min<long>(curlWait, longestWaitMilliseconds);
    const auto now = CurlTransfer::Clock::now();
    for (const auto& [id, transfer] : m_active) {
        const auto untilExpiry = std::chrono::ceil<std::chrono::milliseconds>(transfer->expiry() - now).count();
        wait = std::min<long>(wait, std::max<long>(untilExpiry, 0));
    }
    return static_cast<int>(wait);
}

} // namespace platform
