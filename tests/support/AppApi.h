#pragma once

#include <functional>
#include <string>

#include <httplib.h>

namespace parvela::test {

// The replies of the stand-in API; each is read when a request comes, so that a test may
// change it between requests.
struct AppApiReplies {
    std::function<std::string()> userInfo = [] { return std::string(R"({"id":7})"); };
    std::function<std::string()> version = [] { return std::string("{}"); };
};

// The application's own API calls as the start-up and the sign-in make them: the user's
// information, the version check and the device's registration. The API base ends in "/"
// and the last two paths begin with one, so they arrive with two.
void serveAppApi(httplib::Server& server, const AppApiReplies& replies = {});

} // namespace parvela::test
