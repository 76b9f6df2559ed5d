#include "platform/net/CurlTransfer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string_view>

#include "platform/net/AsciiText.h"
#include "platform/net/HttpTrust.h"
#include "platform/net/UrlError.h"

namespace platform {
namespace {

constexpr double longestIdleTimeout = 7 * 24 * 3600.0;

// A reply head beyond these is no reply a client owes patience: a bad server response.
constexpr std::size_t maximumHeaderLine = 16 * 1024;
constexpr std::size_t maximumHeaderLines = 256;

CurlTransfer::Clock::duration durationOf(double seconds, double fallback) {
    if (!std::isfinite(seconds) || seconds <= 0) seconds = fallback;
    seconds = std::min(seconds, longestIdleTimeout);
    return std::chrono::duration_cast<CurlTransfer::Clock::duration>(std::chrono::duration<double>(seconds));
}

// The first digit of a status line's code ("HTTP/1.1 100 Continue", "HTTP/2 302").
char statusClassOf(std::string_view statusLine) {
    const std::size_t space = statusLine.find(' ');
    return space + 1 < statusLine.size() ? statusLine[space + 1] : '\0';
}

// curl's global set-up, once per process and before the first handle.
CURL* newEasyHandle() {
    static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialized ? curl_easy_init() : nullptr;
}

} // namespace

CurlTransfer::CurlTransfer(const UrlRequest& request, const HttpLimits& limits, CURL* reused)
    : m_handle(reused ? reused : newEasyHandle()), m_requestUrl(request.url()), m_requestBody(request.httpBody()),
      m_maximumBodySize(limits.maximumBodySize),
      m_idleTimeout(durationOf(request.timeoutInterval(), UrlRequest::defaultTimeoutInterval)),
      m_deadline(Clock::now() + durationOf(limits.deadlineSeconds, HttpLimits{}.deadlineSeconds)) {
    if (!m_handle) return;
    if (!reused) setCommonOptions();
    curl_easy_setopt(m_handle, CURLOPT_URL, m_requestUrl->absoluteString().c_str());
    curl_easy_setopt(m_handle, CURLOPT_MAXREDIRS, limits.maximumRedirects);
    // Refuses early when the server announces a larger body; receiveBody() catches the rest.
    curl_easy_setopt(m_handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maximumBodySize));
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, this);
    // The file takes the place of the system's bundle; the system's folder of
    // authorities stays, so both are trusted.
    if (const auto authorities = HttpTrust::additionalCertificateAuthorities()) {
        curl_easy_setopt(m_handle, CURLOPT_CAINFO, authorities->c_str());
        m_namesAuthorities = true;
    }
    setHeaderFields(request, setMethodAndBody(request));
}

void CurlTransfer::setCommonOptions() {
    curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_handle, CURLOPT_FOLLOWLOCATION, 1L);
    // A proxy's answer to CONNECT is not the reply's head (receiveHeader takes a 2xx head
    // as the last one).
    curl_easy_setopt(m_handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
    // Offer every encoding curl can decode and hand on the decoded body, as the platform does.
    curl_easy_setopt(m_handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &CurlTransfer::receiveBody);
    curl_easy_setopt(m_handle, CURLOPT_HEADERFUNCTION, &CurlTransfer::receiveHeader);
}

CURL* CurlTransfer::takeHandleForReuse() {
    // curl cannot be told for sure to go back to the system's authorities alone: a handle
    // that named a file of its own goes with this transfer.
    if (!m_handle || m_namesAuthorities) return nullptr;
    CURL* handle = std::exchange(m_handle, nullptr);
    // Nothing left that points into this transfer, which goes now, and back to a GET (last:
    // clearing the body makes curl's method a POST); the common options stay, as a new
    // handle has them. A GET changed neither method nor body: the handle is a GET still.
    if (m_setsMethod) {
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
    }
    if (!m_headerList.empty()) curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(handle, CURLOPT_PRIVATE, nullptr);
    if (m_setsMethod) curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    return handle;
}

CurlTransfer::~CurlTransfer() {
    if (m_handle) curl_easy_cleanup(m_handle);
}

bool CurlTransfer::setMethodAndBody(const UrlRequest& request) {
    const std::string& method = request.httpMethod();
    // A new handle is a GET, and so is one given back (see takeHandleForReuse()).
    if (method == "GET") return false;
    m_setsMethod = true;
    if (method == "HEAD") {
        curl_easy_setopt(m_handle, CURLOPT_NOBODY, 1L);
        return false;
    }
    // curl keeps a custom method across every redirect, so POST is left to curl's own
    // handling, which turns it into a GET after 301, 302 and 303.
    if (method != "POST") curl_easy_setopt(m_handle, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "POST" || !m_requestBody.empty()) {
        static const char noBody[] = "";
        const void* fields = m_requestBody.empty() ? static_cast<const void*>(noBody) : m_requestBody.data();
        curl_easy_setopt(m_handle, CURLOPT_POST, 1L);
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_requestBody.size()));
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDS, fields);
        return true;
    }
    return false;
}

void CurlTransfer::setHeaderFields(const UrlRequest& request, bool sendsBody) {
    // curl writes the length of the body it sends; a different one would break framing.
    const auto sent = [](const std::string& name) { return !ascii::equalsIgnoringCase(name, "content-length"); };
    std::size_t length = 0;
    request.forEachHTTPHeaderField([&](const std::string& name, const std::string& value) {
        if (sent(name)) length += name.size() + value.size() + 3;
    });
    m_headerText.reserve(length + (sendsBody ? 24 : 0)); // and the two fields a body may add
    std::size_t lines = 0;
    request.forEachHTTPHeaderField([&](const std::string& name, const std::string& value) {
        if (!sent(name)) return;
        // "Name;" is curl's way of sending a field with an empty value.
        m_headerText.append(name).append(value.empty() ? ";" : ": ").append(value).push_back('\0');
        ++lines;
    });
    // Only the fields the request names: curl would add a form content type to any body
    // and hold a larger one back for "100 Continue".
    if (sendsBody && !request.valueForHTTPHeaderField("Content-Type")) {
        m_headerText.append("Content-Type:").push_back('\0');
        ++lines;
    }
    if (sendsBody && !request.valueForHTTPHeaderField("Expect")) {
        m_headerText.append("Expect:").push_back('\0');
        ++lines;
    }
    if (lines == 0) return;
    // The text is complete: the nodes point into it from here on.
    m_headerList.resize(lines);
    char* line = m_headerText.data();
    for (std::size_t i = 0; i < lines; ++i) {
        m_headerList[i].data = line;
        m_headerList[i].next = i + 1 < lines ? &m_headerList[i + 1] : nullptr;
        line += std::char_traits<char>::length(line) + 1;
    }
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_headerList.data());
}

std::size_t CurlTransfer::receiveBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    transfer.noteActivity();
    if (length > transfer.m_maximumBodySize - transfer.m_body.size()) {
        transfer.m_bodyTooLarge = true;
        return 0; // makes curl stop with a write error
    }
    transfer.m_body.insert(transfer.m_body.end(), data, data + length);
    return length;
}

std::size_t CurlTransfer::receiveHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    transfer.noteActivity();
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    auto& fields = transfer.m_headerFields;
    if (length > maximumHeaderLine || ++transfer.m_headerLines > maximumHeaderLines) {
        transfer.m_badReply = true;
        return 0; // makes curl stop
    }
    const std::size_t colon = line.find(':');
    const bool isField = colon != std::string_view::npos;
    std::string name = isField ? std::string(ascii::trimmed(line.substr(0, colon))) : std::string();
    std::string value = isField ? std::string(ascii::trimmed(line.substr(colon + 1))) : std::string();
    if (transfer.m_expectsStatusLine) {
        // A redirect's head is a reply of its own (curl bounds how many); an interim
        // head's lines count towards the head that follows it.
        if (!transfer.m_interimHead) transfer.m_headerLines = 1;
        const char statusClass = statusClassOf(line);
        transfer.m_interimHead = statusClass == '1';
        transfer.m_redirectHead = statusClass == '3';
        transfer.m_expectsStatusLine = false;
        fields.clear();
        fields.reserve(16); // a reply's usual head, in one allocation
        transfer.m_contentLength.reset();
        transfer.m_headComplete = false;
    } else if (line.empty()) {
        transfer.m_headComplete = true;
        transfer.m_expectsStatusLine = transfer.m_interimHead || transfer.m_redirectHead;
    } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        if (!fields.empty()) fields.back().second += " " + std::string(ascii::trimmed(line));
    } else if (isField && ascii::equalsIgnoringCase(name, "content-length")) {
        // Two different lengths leave the body's end unknown: the framing a smuggled reply
        // hides in. curl would take one of them.
        if (transfer.m_contentLength) {
            if (*transfer.m_contentLength == value) return length;
            transfer.m_badReply = true;
            return 0;
        }
        transfer.m_contentLength = value;
        fields.emplace_back(std::move(name), std::move(value));
    } else if (isField) {
        fields.emplace_back(std::move(name), std::move(value));
    }
    return length;
}

void CurlTransfer::noteProgress() {
    curl_off_t downloaded = 0;
    curl_off_t uploaded = 0;
    curl_easy_getinfo(m_handle, CURLINFO_SIZE_DOWNLOAD_T, &downloaded);
    curl_easy_getinfo(m_handle, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    if (downloaded != m_downloaded || uploaded != m_uploaded) {
        m_downloaded = downloaded;
        m_uploaded = uploaded;
        noteActivity();
    }
}

HttpResult CurlTransfer::outcome(CURLcode code) {
    if (code != CURLE_OK) return urlError(errorCodeFor(code));
    long status = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
    const char* finalUrl = nullptr;
    curl_easy_getinfo(m_handle, CURLINFO_EFFECTIVE_URL, &finalUrl);
    std::optional<Url> url;
    if (finalUrl && m_requestUrl && m_requestUrl->absoluteString() == finalUrl) {
        url = std::move(m_requestUrl);
    } else if (finalUrl) {
        url = Url::fromString(finalUrl);
    }
    HttpResponse response(std::move(url), static_cast<int>(status), std::move(m_body));
    response.addHeaderFields(std::move(m_headerFields));
    return response;
}

long CurlTransfer::errorCodeFor(CURLcode code) const {
    if (m_bodyTooLarge) return UrlErrorCode::dataLengthExceedsMaximum;
    if (m_badReply) return UrlErrorCode::badServerResponse;
    switch (code) {
    case CURLE_FILESIZE_EXCEEDED: return UrlErrorCode::dataLengthExceedsMaximum;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: {
        // The request's own address passed its checks: without a status line these mean
        // the server answered with no HTTP at all (curl takes it for HTTP/0.9).
        long status = 0;
        curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
        return status == 0 ? UrlErrorCode::badServerResponse : UrlErrorCode::badUrl;
    }
    case CURLE_OUT_OF_MEMORY:
        // curl refuses a head line longer than its own bound this way.
        return m_headComplete ? UrlErrorCode::unknown : UrlErrorCode::badServerResponse;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return UrlErrorCode::cannotFindHost;
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(m_handle, CURLINFO_OS_ERRNO, &osError);
        const bool noRoute = osError == ENETUNREACH || osError == ENETDOWN;
        return noRoute ? UrlErrorCode::notConnectedToInternet : UrlErrorCode::cannotConnectToHost;
    }
    case CURLE_OPERATION_TIMEDOUT: return UrlErrorCode::timedOut;
    case CURLE_TOO_MANY_REDIRECTS: return UrlErrorCode::httpTooManyRedirects;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3: return UrlErrorCode::networkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return UrlErrorCode::badServerResponse;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED: return UrlErrorCode::secureConnectionFailed;
    case CURLE_ABORTED_BY_CALLBACK: return UrlErrorCode::cancelled;
    default: return UrlErrorCode::unknown;
    }
}

} // namespace platform
