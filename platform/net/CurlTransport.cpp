/*
 * Drives the shared curl multi handle from the main run loop, and runs one-off blocking transfers
 * on a multi handle of their own. A request enters through add(), reaches the main thread, gets an
 * id and becomes an Active entry in m_active. Its easy handle carries that id as curl's private
 * data. Curl asks for socket watches and a timer through onSocket and onTimer, and each one that
 * fires calls act(), which lets curl run, updates every transfer's activity and collects the
 * finished ones by id. A separate expiry watch, kept at the earliest transfer expiry, times out
 * idle or overdue transfers; finish() returns the handle to the spare pool before delivering.
 */
#include "platform/net/CurlTransport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlError.h"

namespace platform {
namespace {

// The longest a blocking transfer waits in one poll; its own expiry wakes it earlier.
constexpr long longestBlockingWaitMilliseconds = 1000;
// Spare easy handles kept at most: about as many as requests a screen sends at once.
constexpr std::size_t mostSpareHandles = 8;

// Goes negative once `at` has passed; an expiry 1.5 s ahead gives 1.5.
double secondsUntil(CurlTransfer::Clock::time_point at) {
    return std::chrono::duration<double>(at - CurlTransfer::Clock::now()).count();
}

} // namespace

// Built on the first call and destroyed at process exit.
CurlTransport& CurlTransport::shared() {
    static CurlTransport transport;
    return transport;
}

CurlTransport::CurlTransport() {
    // Made first, so that the run loop outlives the watches this ends at exit.
    RunLoop::main();
    m_multi = curl_multi_init();
    // Both callbacks get this transport as their user pointer, so the instance must stay where it
    // was made, which the deleted copy operations ensure.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlTransport::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlTransport::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

CurlTransport::~CurlTransport() {
    // Transfers still in flight at exit are detached and destroyed without going through finish(),
    // so no outcome is delivered for them.
    for (auto& [id, active] : m_active) curl_multi_remove_handle(m_multi, active.transfer.handle());
    m_active.clear();
    for (CURL* handle : m_spareHandles) curl_easy_cleanup(handle);
    curl_multi_cleanup(m_multi);
}

void CurlTransport::add(const UrlRequest& request, const HttpLimits& limits, std::shared_ptr<HttpTask> task) {
    if (RunLoop::main().isMainThread()) {
        start(request, limits, std::move(task));
        return;
    }
    // The closure holds its own copies of the request and limits, so the caller's may go away once
    // add() returns.
    RunLoop::main().post([this, request, limits, task = std::move(task)]() mutable { start(request, limits, std::move(task)); });
}

void CurlTransport::start(const UrlRequest& request, const HttpLimits& limits, std::shared_ptr<HttpTask> task) {
    // Ids only increase, so a late cancel handler or curl message carrying an old id finds no
    // entry rather than someone else's.
    const std::uint64_t id = ++m_lastId;
    // The handler captures the id, not the transfer: cancelling after the transfer ended makes
    // abandon() find nothing and return.
    if (!task->setCancelHandler({}, [this, id]() { abandon(id); })) return; // cancelled on the way here
    CURL* spare = nullptr;
    // The most recently spared handle is taken; with the pool empty, `spare` stays null and the
    // transfer makes a new handle.
    if (!m_spareHandles.empty()) {
        spare = m_spareHandles.back();
        m_spareHandles.pop_back();
    }
    // Built in place because CurlTransfer cannot be copied; a std::map node keeps its address
    // while other entries come and go.
    CurlTransfer& transfer = m_active.try_emplace(id, request, limits, spare, task).first->second.transfer;
    CURL* handle = transfer.handle();
    if (!handle) {
        m_active.erase(id);
        task->finish({}, urlError(UrlErrorCode::unknown));
        return;
    }
    // Storing the id rather than a pointer lets collectFinished() look it up in m_active and skip
    // any id that has already left.
    curl_easy_setopt(handle, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    // The idle clock starts now, and the expiry is read from it before curl may begin moving data.
    transfer.noteActivity();
    const auto expiry = transfer.expiry();
    // Adding asks curl's timer to go off at once: the transfer starts in the loop's next turn.
    if (curl_multi_add_handle(m_multi, handle) != CURLM_OK) {
        m_active.erase(id); // the transfer was never added: its handle goes with it
        task->finish({}, urlError(UrlErrorCode::unknown));
        return;
    }
    // Only an earlier expiry moves the watch. With the watch at 60 s, a transfer expiring at 30 s
    // moves it to 30 s, while one at 90 s leaves it, since expireIdle() rescans every transfer
    // when it fires.
    if (expiry < m_expiryWatchedAt) {
        m_expiryWatchedAt = expiry;
        m_expiryWatch = RunLoop::main().watchRealTimeDeadline(secondsUntil(expiry), [this]() { expireIdle(); });
    }
}

void CurlTransport::abandon(std::uint64_t id) {
    // m_active is used on the main thread alone, so a cancel from elsewhere is posted there.
    if (!RunLoop::main().isMainThread()) {
        RunLoop::main().post([this, id]() { abandon(id); });
        return;
    }
    const auto found = m_active.find(id);
    if (found == m_active.end()) return;
    // Its sockets' watches end through onSocket as curl lets go of them.
    auto ended = m_active.extract(found);
    release(ended.mapped().transfer);
}

void CurlTransport::release(CurlTransfer& transfer) {
    curl_multi_remove_handle(m_multi, transfer.handle());
    // With 8 handles spare, this one is left with the transfer instead of being kept.
    if (m_spareHandles.size() >= mostSpareHandles) return;
    if (CURL* handle = transfer.takeHandleForReuse()) m_spareHandles.push_back(handle);
}

int CurlTransport::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    auto& transport = *static_cast<CurlTransport*>(self);
    // Each call replaces the socket's stored watch, so a change from reading to writing swaps the
    // old Observation for a new one.
    if (what == CURL_POLL_REMOVE) {
        transport.m_socketWatches.erase(socket);
        return 0;
    }
    RunLoop::IoEvents interest = 0;
    if (what & CURL_POLL_IN) interest |= RunLoop::ioReadable;
    if (what & CURL_POLL_OUT) interest |= RunLoop::ioWritable;
    transport.m_socketWatches[socket] =
        RunLoop::main().watchFileDescriptor(socket, interest, [&transport, socket](RunLoop::IoEvents ready) {
            // The loop's readiness bits map onto curl's CSELECT flags, with a failure passed as
            // CURL_CSELECT_ERR.
            int events = 0;
            if (ready & RunLoop::ioReadable) events |= CURL_CSELECT_IN;
            if (ready & RunLoop::ioWritable) events |= CURL_CSELECT_OUT;
            if (ready & RunLoop::ioFailed) events |= CURL_CSELECT_ERR;
            transport.act(socket, events);
        });
    return 0;
}

int CurlTransport::onTimer(CURLM*, long milliseconds, void* self) {
    auto& transport = *static_cast<CurlTransport*>(self);
    // A negative time means curl wants no timer.
    if (milliseconds < 0) {
        transport.m_curlTimer.end();
        return 0;
    }
    // Never acted on from inside curl's call: the deadline runs in a turn of the loop.
    transport.m_curlTimer = RunLoop::main().watchRealTimeDeadline(
        static_cast<double>(milliseconds) / 1000, [&transport]() { transport.act(CURL_SOCKET_TIMEOUT, 0); });
    return 0;
}

void CurlTransport::act(curl_socket_t socket, int events) {
    int running = 0;
    // The running count goes unused: finished transfers come from curl's message queue instead.
    curl_multi_socket_action(m_multi, socket, events, &running);
    // Every transfer is checked, not only the socket's, since one call can advance several.
    for (auto& [id, active] : m_active) active.transfer.noteProgress();
    collectFinished();
}

void CurlTransport::collectFinished() {
    // Gathered first: a completion may start or cancel requests, or wait in a nested turn
    // (whose act() finds the buffer taken, and makes its own).
    std::vector<std::pair<std::uint64_t, HttpResult>> finished = std::move(m_finished);
    // clear() leaves the moved-from vector empty whatever state it was left in.
    finished.clear();
    int remaining = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &remaining)) {
        // Only DONE messages end a transfer.
        if (message->msg != CURLMSG_DONE) continue;
        void* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(privateData));
        const auto found = m_active.find(id);
        if (found == m_active.end()) continue;
        finished.emplace_back(id, found->second.transfer.outcome(message->data.result));
    }
    // Delivery walks the local vector, so completions that start, cancel or nest requests cannot
    // disturb it.
    for (auto& [id, result] : finished) finish(id, std::move(result));
    finished.clear();
    // The buffer is handed back with its capacity, replacing any that a nested call put back.
    m_finished = std::move(finished);
}

// Splits all transfers into expired ones and the earliest remaining expiry. With expiries at now−1
// s and now+20 s, the first times out and the watch is set 20 s ahead.
void CurlTransport::expireIdle() {
    const auto now = CurlTransfer::Clock::now();
    std::vector<std::uint64_t> expired;
    auto earliest = CurlTransfer::Clock::time_point::max();
    for (const auto& [id, active] : m_active) {
        const auto expiry = active.transfer.expiry();
        if (expiry <= now) {
            expired.push_back(id);
        } else {
            earliest = std::min(earliest, expiry);
        }
    }
    // The watch is rearmed before anything is delivered, because a completion may call add(),
    // which compares against m_expiryWatchedAt.
    m_expiryWatchedAt = earliest;
    if (earliest == CurlTransfer::Clock::time_point::max()) {
        m_expiryWatch.end();
    } else {
        m_expiryWatch = RunLoop::main().watchRealTimeDeadline(secondsUntil(earliest), [this]() { expireIdle(); });
    }
    // finish() looks each id up again, so one ended by an earlier delivery in this loop is
    // skipped.
    for (const std::uint64_t id : expired) finish(id, urlError(UrlErrorCode::timedOut));
}

void CurlTransport::finish(std::uint64_t id, HttpResult result) {
    const auto found = m_active.find(id);
    // An id already finished or abandoned is ignored, so a task gets at most one outcome from
    // here.
    if (found == m_active.end()) return;
    auto ended = m_active.extract(found);
    release(ended.mapped().transfer);
    const std::shared_ptr<HttpTask> task = std::move(ended.mapped().task);
    ended = {}; // the transfer goes before its outcome is handed on, as it always has
    task->deliver({}, std::move(result));
}

HttpResult CurlTransport::perform(CurlTransfer& transfer) {
    if (!transfer.handle()) return urlError(UrlErrorCode::unknown);
    // A private multi handle per call, so nothing is shared with the main loop's transfers; idle
    // and deadline time-outs are checked in this loop instead of by expireIdle().
    CURLM* multi = curl_multi_init();
    if (!multi || curl_multi_add_handle(multi, transfer.handle()) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return urlError(UrlErrorCode::unknown);
    }
    transfer.noteActivity();
    std::optional<HttpResult> result;
    while (!result) {
        int running = 0;
        curl_multi_perform(multi, &running);
        transfer.noteProgress();
        int remaining = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &remaining)) {
            if (message->msg == CURLMSG_DONE) result = transfer.outcome(message->data.result);
        }
        if (result) break;
        // Rounding up keeps 0.4 ms left from being counted as expired: it becomes 1 ms.
        const auto untilExpiry = std::chrono::ceil<std::chrono::milliseconds>(transfer.expiry() - CurlTransfer::Clock::now());
        if (untilExpiry.count() <= 0) {
            result = urlError(UrlErrorCode::timedOut);
            break;
        }
        long curlWait = -1;
        curl_multi_timeout(multi, &curlWait);
        // The wait is the smallest of the time to expiry, 1000 ms and curl's timeout if it has
        // one. With the expiry 4500 ms away, curl asking 200 ms gives 200, and curl giving −1
        // gives 1000.
        long wait = std::min<long>(untilExpiry.count(), longestBlockingWaitMilliseconds);
        if (curlWait >= 0) wait = std::min(wait, curlWait);
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
    }
    // The easy handle is detached but stays with the transfer.
    curl_multi_remove_handle(multi, transfer.handle());
    curl_multi_cleanup(multi);
    return std::move(*result);
}

} // namespace platform
