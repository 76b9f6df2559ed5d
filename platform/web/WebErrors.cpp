#include "platform/web/WebErrors.h"

namespace platform::WebErrors {

Error cancelled() {
    return urlError(UrlErrorCode::cancelled);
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
