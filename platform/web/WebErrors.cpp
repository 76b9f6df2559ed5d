#include "platform/web/WebErrors.h"

#include <map>

namespace platform::WebErrors {

Error cancelled() {
    return urlError(UrlErrorCode::cancelled);
}

Error urlError(long code) {
    static const std::map<long, const char*> descriptions = {
        {UrlErrorCode::cancelled, "cancelled"},
        {UrlErrorCode::badUrl, "bad URL"},
        {UrlErrorCode::timedOut, "The request timed out."},
        {UrlErrorCode::unsupportedUrl, "unsupported URL"},
        {UrlErrorCode::cannotFindHost, "A server with the specified hostname could not be found."},
        {UrlErrorCode::cannotConnectToHost, "Could not connect to the server."},
        {UrlErrorCode::notConnectedToInternet, "The Internet connection appears to be offline."},
    };
    auto found = descriptions.find(code);
    return Error(ErrorDomain::url, code, found != descriptions.end() ? found->second : "The operation couldn't be completed.");
}

Error interruptedByPolicyChange() {
    return Error(ErrorDomain::web, WebKitErrorCode::frameLoadInterruptedByPolicyChange, "Frame load interrupted");
}

Error scriptException(const std::string& message) {
    return Error(ErrorDomain::javaScript, ScriptErrorCode::exceptionOccurred,
                 message.empty() ? "A JavaScript exception occurred" : message);
}

Error scriptLost() {
    return Error(ErrorDomain::javaScript, ScriptErrorCode::evaluationLost,
                 "The page went away before the script gave its result");
}

} // namespace platform::WebErrors
