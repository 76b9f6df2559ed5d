/*
 * The base route matches nothing, and its process() lets nothing load.
 */
#include "web/PVWebViewRoute.h"

bool PVWebViewRoute::matches(const platform::UrlRequest&) { return false; }

bool PVWebViewRoute::process(const platform::UrlRequest&) { return false; }
