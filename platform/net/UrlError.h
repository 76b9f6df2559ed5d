#pragma once

#include "platform/foundation/Error.h"

namespace platform {

// The platform's codes for failures of URL loading (domain ErrorDomain::url).
namespace UrlErrorCode {
inline constexpr long unknown = -1;
inline constexpr long cancelled = -999;
inline constexpr long badUrl = -1000;
inline constexpr long timedOut = -1001;
inline constexpr long unsupportedUrl = -1002;
inline constexpr long cannotFindHost = -1003;
inline constexpr long cannotConnectToHost = -1004;
inline constexpr long networkConnectionLost = -1005;
inline constexpr long httpTooManyRedirects = -1007;
inline constexpr long notConnectedToInternet = -1009;
inline constexpr long badServerResponse = -1011;
inline constexpr long cannotDecodeContentData = -1016;
inline constexpr long dataLengthExceedsMaximum = -1103;
inline constexpr long secureConnectionFailed = -1200;
} // namespace UrlErrorCode

// An error in the URL domain carrying the platform's readable text for its code.
Error urlError(long code);

} // namespace platform
