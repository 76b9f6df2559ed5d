#include "platform/net/UrlError.h"

namespace platform {
namespace {

const char* descriptionOf(long code) {
    switch (code) {
    case UrlErrorCode::cancelled: return "cancelled";
    case UrlErrorCode::badUrl: return "bad URL";
    case UrlErrorCode::timedOut: return "The request timed out.";
    case UrlErrorCode::unsupportedUrl: return "unsupported URL";
    case UrlErrorCode::cannotFindHost: return "A server with the specified hostname could not be found.";
    case UrlErrorCode::cannotConnectToHost: return "Could not connect to the server.";
    case UrlErrorCode::networkConnectionLost: return "The network connection was lost.";
    case UrlErrorCode::httpTooManyRedirects: return "too many HTTP redirects";
    case UrlErrorCode::notConnectedToInternet: return "The Internet connection appears to be offline.";
    case UrlErrorCode::badServerResponse: return "bad server response";
    case UrlErrorCode::cannotDecodeContentData: return "cannot decode content data";
    case UrlErrorCode::dataLengthExceedsMaximum: return "resource exceeds maximum size";
    case UrlErrorCode::secureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    default: return "An unknown error occurred.";
    }
}

} // namespace

Error urlError(long code) {
    return Error(ErrorDomain::url, code, descriptionOf(code));
}

} // namespace platform
