#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "platform/desktop/GObjectRef.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/UrlRequest.h"
#include "platform/foundation/Value.h"
#include "platform/web/NavigationAction.h"
#include "platform/web/ScriptResult.h"

// Between WebKitGTK's types and the platform's.
namespace platform::WebKitConversions {

// A page load as WebKitGTK takes it: the address and the header fields. WebKitGTK loads
// pages with GET only, so a method or body of the request is not sent.
GObjectRef<WebKitURIRequest> toWebKit(const UrlRequest& request);
// The address (none when WebKitGTK's text does not form one), method and header fields.
UrlRequest fromWebKit(WebKitURIRequest* request);

NavigationType navigationType(WebKitNavigationType type);

// A failed load in the platform's domains and codes: a cancelled load, a redirect the
// owner refused, an unknown host, a refused connection and the like keep the codes the
// system knows; anything else keeps WebKitGTK's message.
Error loadError(const GError* error);

// A value JSON can hold, read through JSON; none for undefined, or what JSON cannot hold.
std::optional<Value> value(JSCValue* value);
// What an evaluation gave: a value JSON can hold, nothing (undefined, functions, nodes)
// or the exception the script threw. An evaluation cancelled with its engine is lost.
ScriptResult scriptResult(JSCValue* value, const GError* error);

} // namespace platform::WebKitConversions
