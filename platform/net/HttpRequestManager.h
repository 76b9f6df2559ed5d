#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/UrlRequest.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

namespace platform {

// Sends parameter requests to whole addresses and judges the replies: the request side
// encodes parameters (a query for GET, a form body for POST) and adds the default header
// fields; the reply side accepts a status of 200 to 299 and, for a non-empty body, one of
// the acceptable content types. Completions run on the main run loop.
class HttpRequestManager {
public:
    using Success = std::function<void(const Bytes& body)>;
    using Failure = std::function<void(const Error& error)>;
    using Parameters = std::optional<Value::Dictionary>;

    // Default fields: "Accept-Language" from the user's languages and "User-Agent" for
    // this application at the given screen scale.
    explicit HttpRequestManager(double screenScale = 1.0);

    // Header fields every request carries; no value removes one.
    void setValueForHTTPHeaderField(std::optional<std::string> value, const std::string& name);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& name) const;

    // What its client allows a transfer (body size, redirects, deadline).
    const HttpLimits& limits() const { return m_client.limits(); }
    void setLimits(const HttpLimits& limits) { m_client.setLimits(limits); }

    const std::set<std::string>& acceptableContentTypes() const { return *m_acceptableContentTypes; }
    void setAcceptableContentTypes(std::set<std::string> types) {
        m_acceptableContentTypes = std::make_shared<const std::set<std::string>>(std::move(types));
    }
    // The same, sharing a set that a caller keeps for all its managers.
    void setAcceptableContentTypes(std::shared_ptr<const std::set<std::string>> types) {
        m_acceptableContentTypes = std::move(types);
    }

    // The request that would be sent; a bad URL (-1000) when the address is none.
    Result<UrlRequest> requestWithMethod(const std::string& method, const std::string& address,
                                         const Parameters& parameters) const;
    // Accepts a reply, or fails with why it is refused.
    Result<void> validate(const HttpResponse& response) const;

    std::shared_ptr<HttpTask> GET(const std::string& address, const Parameters& parameters, Success success,
                                  Failure failure) const;
    std::shared_ptr<HttpTask> POST(const std::string& address, const Parameters& parameters, Success success,
                                   Failure failure) const;

    // "en;q=1, fr;q=0.9, ...": q falls by 0.1 per position and the list ends after the
    // first entry at 0.5 or below.
    static std::string acceptLanguage(const std::vector<std::string>& languages);
    // "<executable>/<version> (<model>; iOS <system version>; Scale/<scale>)" in ASCII.
    static std::string userAgent(double screenScale);
    // Text in ASCII as the platform writes it for a header: non-ASCII text transliterated
    // with "Any-Latin; Latin-ASCII; [:^ASCII:] Remove" (ICU); ASCII text unchanged.
    static std::string transliteratedToAscii(const std::string& text);

private:
    std::shared_ptr<HttpTask> send(const std::string& method, const std::string& address,
                                   const Parameters& parameters, Success success, Failure failure) const;

    // The default fields at this scale, shared by every manager made while the languages,
    // the bundle and the scale they come from stay the same.
    static std::shared_ptr<const UrlRequest> defaultFieldsFor(double screenScale);

    HttpClient m_client;
    // Carries the default header fields only; shared with other managers until one of them
    // sets a field.
    std::shared_ptr<const UrlRequest> m_defaultFields;
    // The JSON types, made once for every manager.
    static std::shared_ptr<const std::set<std::string>> jsonContentTypes();

    // Shared with the replies in flight, which judge by it after this manager is gone.
    std::shared_ptr<const std::set<std::string>> m_acceptableContentTypes = jsonContentTypes();
};

} // namespace platform
