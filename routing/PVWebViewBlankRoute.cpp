/*
 * Matches a request only when its whole URL is exactly "about:blank".
 */
#include "routing/PVWebViewBlankRoute.h"

bool PVWebViewBlankRoute::matches(const platform::UrlRequest& request) {
    return request.url() && request.url()->absoluteString() == "about:blank";
}
