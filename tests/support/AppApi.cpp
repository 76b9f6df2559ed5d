/*
 * Registers the application API's three routes on a test httplib server. The two reply functions
 * are copied into their handlers and called on each request.
 */
#include "tests/support/AppApi.h"

namespace parvela::test {

void serveAppApi(httplib::Server& server, const AppApiReplies& replies) {
    server.Get("/users/info.json", [userInfo = replies.userInfo](const httplib::Request&, httplib::Response& response) {
        response.set_content(userInfo(), "application/json");
    });
    // The doubled slash matches the path as the client builds it from a base that ends in "/".
    server.Get("//apps/ios/check_version", [version = replies.version](const httplib::Request&, httplib::Response& response) {
        response.set_content(version(), "application/json");
    });
    // Device registration is answered 201 with no body, whatever was sent.
    server.Post("//devices/ios", [](const httplib::Request&, httplib::Response& response) { response.status = 201; });
}

} // namespace parvela::test
