#pragma once

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/UrlRequest.h"
#include "platform/net/HttpLimits.h"
#include "platform/net/HttpTask.h"

namespace platform {

// One request as a curl easy handle: set up from the request, fed by curl's callbacks on
// the thread that drives it, and turned into an outcome when curl is done with it.
class CurlTransfer {
public:
    using Clock = std::chrono::steady_clock;

    // The request must have passed checkSendable(). `reused` is a handle that an
    // earlier transfer gave back; without one a new handle is made.
    CurlTransfer(const UrlRequest& request, const HttpLimits& limits, CURL* reused = nullptr);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Null when curl could not make a handle.
    CURL* handle() const { return m_handle; }
    // Gives the handle up to serve another transfer, keeping the options every transfer
    // sets alike and clearing the rest; null when there is none to give.
    CURL* takeHandleForReuse();

    // The transfer times out at this time: when no data has moved for the idle time-out,
    // or at the overall deadline, whichever comes first.
    Clock::time_point expiry() const { return std::min(m_lastActivity + m_idleTimeout, m_deadline); }
    void noteActivity() { m_lastActivity = Clock::now(); }
    // Notes activity when curl moved data (its counts of bytes received, compressed ones
    // too, and sent changed) since the last call; called after each of curl's turns, in
    // place of curl's progress callback, which costs curl more on every transfer.
    void noteProgress();

    // What the transfer came to, once curl reports it done with `code`.
    HttpResult outcome(CURLcode code);

private:
    static std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* self);

    // What every transfer sets alike, on a new handle only.
    void setCommonOptions();
    // Whether a body goes with the request.
    bool setMethodAndBody(const UrlRequest& request);
    void setHeaderFields(const UrlRequest& request, bool sendsBody);
    long errorCodeFor(CURLcode code) const;

    CURL* m_handle = nullptr;
    bool m_namesAuthorities = false; // a file of certificate authorities was set
    bool m_setsMethod = false; // other than a GET: the handle's method or body was set
    // The request's header lines, NUL-separated, and curl's list over them: two allocations
    // however many fields, where curl_slist_append makes two a field.
    std::string m_headerText;
    std::vector<curl_slist> m_headerList;
    std::optional<Url> m_requestUrl; // the reply's URL, unless a redirect led elsewhere
    Bytes m_requestBody;

    std::size_t m_maximumBodySize;
    bool m_bodyTooLarge = false;
    Bytes m_body;
    // The fields of the latest response only: a redirect or an interim 1xx starts afresh.
    std::vector<std::pair<std::string, std::string>> m_headerFields;

    // Set when the reply's head breaks HTTP's rules or our bounds (see receiveHeader).
    bool m_badReply = false;
    bool m_headComplete = false; // the blank line after the latest response's fields came
    // A status line opens a head only at the start or after the blank line of an interim
    // (1xx) or redirect (3xx) head; anywhere else a line starting "HTTP/" is one more line.
    bool m_expectsStatusLine = true;
    bool m_interimHead = false; // the latest head's status is 1xx
    bool m_redirectHead = false; // 3xx
    // Lines of the latest head, with the interim heads before it: they share one bound.
    std::size_t m_headerLines = 0;
    std::optional<std::string> m_contentLength;

    Clock::duration m_idleTimeout;
    Clock::time_point m_lastActivity = Clock::now();
    Clock::time_point m_deadline;
    curl_off_t m_downloaded = 0;
    curl_off_t m_uploaded = 0;
};

} // namespace platform
