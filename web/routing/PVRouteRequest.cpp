/*
 * Reads the stored "isLogin" flag; only the exact string "true" counts as logged in.
 */
#include "web/routing/PVRouteRequest.h"

#include "platform/foundation/UserDefaults.h"

namespace PVRouteRequest {

bool isLoggedIn() { return platform::UserDefaults::standard().stringForKey("isLogin") == "true"; }

} // namespace PVRouteRequest
