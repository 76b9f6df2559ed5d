#include "platform/desktop/WebKitConversions.h"

#include <gio/gio.h>

#include "platform/web/WebErrors.h"

namespace platform::WebKitConversions {

GObjectRef<WebKitURIRequest> toWebKit(const UrlRequest& request) {
    auto converted = GObjectRef<WebKitURIRequest>::adopt(webkit_uri_request_new(request.absoluteString().c_str()));
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(converted.get())) {
        for (const auto& [name, value] : request.allHTTPHeaderFields()) {
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
        }
    }
    return converted;
}

UrlRequest fromWebKit(WebKitURIRequest* request) {
    const char* uri = webkit_uri_request_get_uri(request);
    UrlRequest converted = UrlRequest::withString(uri ? uri : "");
    if (const char* method = webkit_uri_request_get_http_method(request)) converted.setHttpMethod(method);
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request)) {
        SoupMessageHeadersIter iterator;
        soup_message_headers_iter_init(&iterator, headers);
        const char* name = nullptr;
        const char* value = nullptr;
        while (soup_message_headers_iter_next(&iterator, &name, &value)) {
            converted.setValueForHTTPHeaderField(std::string(value), name);
        }
    }
    return converted;
}

NavigationType navigationType(WebKitNavigationType type) {
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return NavigationType::LinkActivated;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return NavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return NavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return NavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return NavigationType::FormResubmitted;
    case WEBKIT_NAVIGATION_TYPE_OTHER: return NavigationType::Other;
    }
    return NavigationType::Other;
}

Error loadError(const GError* error) {
    if (!error) return WebErrors::urlError(-1);
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return WebErrors::cancelled();
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return WebErrors::interruptedByPolicyChange();
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) ||
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL))
        return WebErrors::urlError(UrlErrorCode::unsupportedUrl);
    if (error->domain == G_RESOLVER_ERROR) return WebErrors::urlError(UrlErrorCode::cannotFindHost);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE))
        return WebErrors::urlError(UrlErrorCode::cannotConnectToHost);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE))
        return WebErrors::urlError(UrlErrorCode::notConnectedToInternet);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return WebErrors::urlError(UrlErrorCode::timedOut);
    // NSURLErrorUnknown, with what WebKitGTK said.
    return Error(ErrorDomain::url, -1, error->message ? error->message : "");
}

ScriptResult scriptResult(JSCValue* value, const GError* error) {
    if (error) {
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return WebErrors::scriptLost();
        // A result that cannot leave the page (a function, a node) is no value, as JSON has it.
        if (g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT))
            return std::nullopt;
        return WebErrors::scriptException(error->message ? error->message : "");
    }
    return WebKitConversions::value(value);
}

std::optional<Value> value(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value)) return std::nullopt;
    GLibOwned<char, g_free> json(jsc_value_to_json(value, 0));
    if (!json) return std::nullopt;
    auto converted = Value::fromJson(json.get());
    if (!converted) return std::nullopt;
    return std::move(*converted);
}

} // namespace platform::WebKitConversions
