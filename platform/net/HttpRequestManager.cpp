/*
 * Builds form-encoded requests on top of HttpClient with shared default header fields, and judges
 * replies by status and content type before handing the body on. The defaults live in one
 * immutable UrlRequest shared by pointer. defaultFieldsFor() and setValueForHTTPHeaderField() each
 * keep a thread-local memo of their last result, so managers made alike share one copy.
 * requestWithMethod() copies those defaults and sets the URL and method, plus a form body for body
 * methods. send() posts build failures to the main run loop and runs the client's replies through
 * judged().
 */
#include "platform/net/HttpRequestManager.h"

#include <sys/utsname.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/net/AsciiText.h"
#include "platform/net/QueryEncoding.h"
#include "platform/net/UrlError.h"

namespace platform {
namespace {

// Any other method, POST for one, sends its parameters as a form body.
bool encodesParametersInQuery(const std::string& method) { return method == "GET" || method == "HEAD" || method == "DELETE"; }

Result<void> judged(const HttpResponse& response, const std::set<std::string>& acceptableContentTypes) {
    // Any status outside 200–299, such as 304 or 404, fails whatever the body.
    if (response.statusCode() < 200 || response.statusCode() > 299) {
        return Error(ErrorDomain::url, UrlErrorCode::badServerResponse,
                     "Request failed: status " + std::to_string(response.statusCode()));
    }
    // An empty body passes whatever its type.
    if (!response.body().empty()) {
        // Compared as the lowercase type without making it: a reply judged well costs no copy.
        const auto type = response.mimeTypeAsSent();
        // A reply with no content type is refused.
        const bool acceptable = type && std::any_of(acceptableContentTypes.begin(), acceptableContentTypes.end(),
                                                    [&](const std::string& accepted) {
                                                        return ascii::lowercasedEquals(*type, accepted);
                                                    });
        if (!acceptable) {
            return Error(ErrorDomain::url, UrlErrorCode::cannotDecodeContentData,
                         "Request failed: unacceptable content-type: " + response.mimeType().value_or("(none)"));
        }
    }
    return {};
}

// The machine and system release cannot change while the process runs.
const utsname& systemName() {
    static const utsname name = [] {
        // Zero-filled first, so a failed uname() leaves empty strings rather than garbage.
        utsname read{};
        ::uname(&read);
        return read;
    }();
    return name;
}

} // namespace

std::shared_ptr<const std::set<std::string>> HttpRequestManager::jsonContentTypes() {
    // One set for every manager, held by pointer so reply handlers can keep it alive.
    static const auto types = std::make_shared<const std::set<std::string>>(
        std::set<std::string>{"application/json", "text/json", "text/javascript"});
    return types;
}

std::shared_ptr<const UrlRequest> HttpRequestManager::defaultFieldsFor(double screenScale) {
    struct Made {
        std::shared_ptr<const std::vector<std::string>> languages;
        std::uint64_t bundleRevision;
        double screenScale;
        std::shared_ptr<const UrlRequest> fields;
    };
    thread_local std::optional<Made> last;
    auto languages = Locale::sharedPreferredLanguages();
    const std::uint64_t bundleRevision = Bundle::main().revision();
    // The languages are compared by pointer: a new list object with equal contents still rebuilds
    // the fields.
    if (last && last->languages == languages && last->bundleRevision == bundleRevision &&
        last->screenScale == screenScale) {
        return last->fields;
    }
    auto fields = std::make_shared<UrlRequest>();
    fields->setValueForHTTPHeaderField(acceptLanguage(*languages), "Accept-Language");
    fields->setValueForHTTPHeaderField(userAgent(screenScale), "User-Agent");
    last = Made{std::move(languages), bundleRevision, screenScale, fields};
    return fields;
}

HttpRequestManager::HttpRequestManager(double screenScale) : m_defaultFields(defaultFieldsFor(screenScale)) {}

void HttpRequestManager::setValueForHTTPHeaderField(std::optional<std::string> value, const std::string& name) {
    // Every request makes a manager and sets the same field on the same shared defaults
    // (the token as "Authorization"): the fields that gives are shared too.
    struct Set {
        std::shared_ptr<const UrlRequest> from;
        std::string name;
        std::optional<std::string> value;
        std::shared_ptr<const UrlRequest> fields;
    };
    thread_local std::optional<Set> last;
    // This matches only when starting from the exact object this thread last started from.
    // Managers that each set the same token on the same defaults therefore end up sharing one
    // result.
    if (last && last->from == m_defaultFields && last->name == name && last->value == value) {
        m_defaultFields = last->fields;
        return;
    }
    // The change goes on a copy; the shared defaults other managers hold stay untouched.
    auto fields = std::make_shared<UrlRequest>(*m_defaultFields);
    fields->setValueForHTTPHeaderField(value, name);
    last = Set{std::move(m_defaultFields), name, std::move(value), fields};
    m_defaultFields = std::move(fields);
}

std::optional<std::string> HttpRequestManager::valueForHTTPHeaderField(const std::string& name) const {
    return m_defaultFields->valueForHTTPHeaderField(name);
}

Result<UrlRequest> HttpRequestManager::requestWithMethod(const std::string& method, const std::string& address,
                                                         const Parameters& parameters) const {
    // Encoded once, then used for either the URL or the body.
    std::string query = parameters ? QueryEncoding::queryString(*parameters) : std::string();
    bool inQuery = encodesParametersInQuery(method);
    // The address as given unless a query goes with it: no copy of it for the usual call.
    std::string withQuery;
    if (inQuery && !query.empty()) {
        auto parsed = Url::fromString(address);
        withQuery = address + (parsed && parsed->query() ? "&" : "?") + query;
    }
    const std::string& target = withQuery.empty() ? address : withQuery;
    // An application calls a few addresses again and again: the last one is parsed once.
    thread_local std::optional<std::pair<std::string, std::optional<Url>>> lastParsed;
    // The memo is keyed by the whole string and keeps parse failures too, so a bad address gives
    // badUrl again without being parsed again.
    if (!lastParsed || lastParsed->first != target) lastParsed.emplace(target, Url::fromString(target));
    if (!lastParsed->second) return urlError(UrlErrorCode::badUrl);

    Result<UrlRequest> built = *m_defaultFields;
    UrlRequest& request = *built;
    request.setUrl(lastParsed->second);
    if (request.httpMethod() != method) request.setHttpMethod(method);
    // A body method always gets the form Content-Type, and POST without parameters sends an empty
    // body.
    if (!inQuery) {
        request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        request.setHttpBody(Bytes(query.begin(), query.end()));
    }
    return built;
}

Result<void> HttpRequestManager::validate(const HttpResponse& response) const {
    return judged(response, *m_acceptableContentTypes);
}

std::shared_ptr<HttpTask> HttpRequestManager::GET(const std::string& address, const Parameters& parameters,
                                                  Success success, Failure failure) const {
    return send("GET", address, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<HttpTask> HttpRequestManager::POST(const std::string& address, const Parameters& parameters,
                                                   Success success, Failure failure) const {
    return send("POST", address, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<HttpTask> HttpRequestManager::send(const std::string& method, const std::string& address,
                                                   const Parameters& parameters, Success success,
                                                   Failure failure) const {
    auto built = requestWithMethod(method, address, parameters);
    if (!built) {
        // Failures arrive as replies do: later, on the main run loop.
        RunLoop::main().post([failure = std::move(failure), error = built.error()] {
            if (failure) failure(error);
        });
        return nullptr;
    }
    // The judging keeps what it needs: the reply may outlive this manager.
    return m_client.send(*built, [types = m_acceptableContentTypes, success = std::move(success),
                                  failure = std::move(failure)](HttpResult result) {
        // Transport failures go to `failure` as they came, and only replies are judged.
        if (!result) {
            if (failure) failure(result.error());
            return;
        }
        if (auto refusal = judged(*result, *types).failure()) {
            if (failure) failure(*refusal);
        } else if (success) {
            success(result->body());
        }
    });
}

// Weights fall by 0.1 per language and the list stops after the one at 0.5. [en, fr, de, it, es,
// pt, nl] gives "en;q=1, fr;q=0.9, de;q=0.8, it;q=0.7, es;q=0.6, pt;q=0.5", and an empty list
// gives an empty string.
std::string HttpRequestManager::acceptLanguage(const std::vector<std::string>& languages) {
    std::string header;
    for (size_t i = 0; i < languages.size(); ++i) {
        double q = 1.0 - 0.1 * static_cast<double>(i);
        char weight[16];
        std::snprintf(weight, sizeof weight, "%0.1g", q);
        if (!header.empty()) header += ", ";
        header += languages[i] + ";q=" + weight;
        // The tolerance absorbs rounding in 1 − 0.1·i, so the sixth weight still counts as 0.5.
        if (q <= 0.5 + 1e-9) break;
    }
    return header;
}

std::string HttpRequestManager::transliteratedToAscii(const std::string& text) {
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Pure ASCII text returns as it is, without touching ICU.
    if (ascii) return text;
    // Made once: building the transliterator compiles its rules.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            "Any-Latin; Latin-ASCII; [:^ASCII:] Remove", UTRANS_FORWARD, status));
        // If the rules fail to build, the pointer is null, the block below is skipped and
        // non-ASCII text comes back empty.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    std::string result;
    if (transliterator) {
        icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
        transliterator->transliterate(unicode);
        unicode.toUTF8String(result);
    }
    // Whatever is left outside ASCII (text that was not UTF-8) cannot go in the field.
    std::erase_if(result, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return result;
}

// The name falls back from the executable name to the bundle identifier to a fixed name, and the
// version from the short version to the bundle version to empty. A scale of 2 prints as
// "Scale/2.00". The whole line is transliterated, so a non-ASCII name still fits in the header.
std::string HttpRequestManager::userAgent(double screenScale) {
    const auto& bundle = Bundle::main();
    std::string name = bundle.executableName().value_or(bundle.bundleIdentifier().value_or("parvela"));
    std::string version = bundle.shortVersionString().value_or(bundle.bundleVersion().value_or(""));
    const utsname& system = systemName();
    char scale[32];
    std::snprintf(scale, sizeof scale, "%0.2f", screenScale);
    return transliteratedToAscii(name + "/" + version + " (" + system.machine + "; iOS " + system.release +
                                 "; Scale/" + scale + ")");
}

} // namespace platform
