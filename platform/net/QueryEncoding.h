#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform::QueryEncoding {

// Escapes one key or value of a query or form body as UTF-8: every character outside the
// set allowed in a query, and also ":#[]@!$&'()*+,;=", becomes %XX; "/" and "?" stay.
std::string escapeComponent(std::string_view text);

// The same for a key or value that is query text already (as a return address carries
// it, undecoded): its well-formed %XX escapes stay as they came, everything else that
// escapeComponent escapes is escaped, so the text stays one component.
std::string escapeEncodedComponent(std::string_view text);

// The text form of a parameter value: text as it is, numbers in decimal, booleans 1 or 0,
// other values their description.
std::string parameterText(const Value& value);

// "key=value" pairs sorted by key and joined with "&"; a null value gives the key alone.
std::string queryString(const Value::Dictionary& parameters);

} // namespace platform::QueryEncoding
