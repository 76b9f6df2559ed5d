#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/UrlRequest.h"
#include "platform/net/HttpLimits.h"
#include "platform/net/HttpTask.h"

namespace platform {

// Sends HTTP(S) requests. Cheap to make: every request in flight of every client is
// multiplexed on one curl multi handle driven from the main run loop, so many requests
// never mean threads. The completion runs on the main run loop, never inside send(); a
// request lives until its completion has run, whatever happens to the client that sent it.
//
// A request goes out with its whole URL, method, header fields and body. Its timeout
// interval bounds how long the transfer may wait for the next data (connecting included),
// as on the platform; a non-positive one means the default 60 s. Redirects are followed;
// a 301/302/303 turns a POST into a GET. Responses are handed on whatever their status;
// transport failures are errors in ErrorDomain::url with the codes of UrlErrorCode.
class HttpClient {
public:
    explicit HttpClient(HttpLimits limits = {}) : m_limits(limits) {}

    const HttpLimits& limits() const { return m_limits; }
    void setLimits(const HttpLimits& limits) { m_limits = limits; }

    // Any thread. A request without URL, or whose URL is not http(s) with a host, or whose
    // method or header fields cannot be written on the wire, fails with badUrl (-1000).
    std::shared_ptr<HttpTask> send(const UrlRequest& request, HttpCompletion completion) const;

    // Any thread. The same request, carried and waited for on the calling thread alone
    // (no connection is shared with send()'s): the main run loop does not turn meanwhile,
    // and is not needed to. For background work, and for the few waits the system makes
    // on the main thread.
    HttpResult sendSynchronously(const UrlRequest& request) const;

private:
    HttpLimits m_limits;
};

} // namespace platform
