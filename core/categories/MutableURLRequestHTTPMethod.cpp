#include "core/categories/MutableURLRequestHTTPMethod.h"

namespace MutableURLRequestHTTPMethod {

void HTTPPOSTMethodWithRequest(const platform::UrlRequest& request, const std::string& address,
                               const std::function<void(platform::UrlRequest)>& block) {
    auto resent = platform::UrlRequest::withString(address);
    if (request.httpMethod() == "POST") {
        resent.setHttpMethod("POST");
        resent.setHttpBody(request.httpBody());
    }
    if (block) block(std::move(resent));
}

} // namespace MutableURLRequestHTTPMethod
