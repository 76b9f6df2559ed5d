#pragma once

#include "platform/foundation/Error.h"

namespace platform {

// The failures the engines report, with the platform's domains and codes.
namespace UrlErrorCode {
inline constexpr long cancelled = -999;
inline constexpr long badUrl = -1000;
inline constexpr long timedOut = -1001;
inline constexpr long unsupportedUrl = -1002;
inline constexpr long cannotFindHost = -1003;
inline constexpr long cannotConnectToHost = -1004;
inline constexpr long notConnectedToInternet = -1009;
} // namespace UrlErrorCode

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
Error cancelled();
Error urlError(long code);
Error interruptedByPolicyChange();
Error scriptException(const std::string& message);
Error scriptLost();
} // namespace WebErrors

} // namespace platform
