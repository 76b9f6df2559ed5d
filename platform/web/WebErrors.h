#pragma once

#include "platform/foundation/Error.h"
#include "platform/net/UrlError.h"

namespace platform {

// The failures the engines report besides those of loading (UrlErrorCode in the URL
// domain), with the platform's domains and codes.
namespace WebKitErrorCode {
// A navigation (a redirect) that the owner's decision cancelled after it had started.
inline constexpr long frameLoadInterruptedByPolicyChange = 102;
} // namespace WebKitErrorCode

namespace ScriptErrorCode {
inline constexpr long exceptionOccurred = 4;
// The engine went away, or lost the page, before the script gave its result.
inline constexpr long evaluationLost = 5;
} // namespace ScriptErrorCode

namespace WebErrors {
// A navigation superseded by another, or stopped.
Error cancelled();
using platform::urlError;
Error interruptedByPolicyChange();
Error scriptException(const std::string& message);
Error scriptLost();
} // namespace WebErrors

} // namespace platform
