#pragma once

#include <httplib.h>

#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

namespace parvela::demo {

// What the version check announces: nothing new, an update the user may skip, or one the
// user must install.
enum class UpdateOffer { None, Optional, Forced };

// The demo content site and its API, on one loopback server whose root (for example
// "http://127.0.0.1:8080") the application takes for its site root; the account pages
// are on it too, and the API is under "/api/".
//
// Pages: "/" (home: the pitches), "/pitches/search", "/pitches/<n>" (pitches 1, 2 and 4
// offer share information through ParvelaJSBridge, 3 has no bridge, 4 an empty picture),
// "/users/messages?s=parvela", "/home" (the signed-in user, with a sign-out form that
// POSTs to "/logout"), "/login" and "/users/auth/weibo" (sign-in forms that end at a
// "login_success" address carrying "access_token=", "&token_type" and "return_to=" last),
// "/logout" (ends at a "logout_success" address). Any login name with any non-empty
// password signs in; nothing is built in.
//
// API: GET "api/users/info.json" (the user of the bearer token), POST "api//devices/ios"
// (form fields "token" and "user_id"), GET "api//apps/ios/check_version" (the offer).
class DemoSite {
public:
    // Special addresses the site sends the application to.
    static constexpr const char* loginSuccessBase = "parvela://login_success";
    static constexpr const char* logoutSuccessAddress = "parvela://logout_success";
    static constexpr const char* weChatLoginAddress = "parvela://wechat_login";
    static constexpr const char* sessionCookie = "parvela_demo_session";
    // How long a sign-in lasts, in seconds (30 days).
    static constexpr int sessionLifetime = 30 * 24 * 60 * 60;

    struct DeviceRegistration {
        std::string token;
        std::string userID;
    };

    explicit DemoSite(UpdateOffer offer = UpdateOffer::None);

    // Adds the routes to the server. The pages name the root set with setRoot() (the
    // server's address, no trailing slash), which is known once the server is bound.
    void install(httplib::Server& server);
    void setRoot(const std::string& root);
    std::string root() const;

    std::vector<DeviceRegistration> deviceRegistrations() const;
    int signIns() const;

private:
    struct User {
        long id = 0;
        std::string login;
    };

    void page(httplib::Response& response, const std::string& title, const std::string& body,
              const std::string& script = {}) const;
    std::string signIn(const std::string& login, httplib::Response& response);
    void sendToLoginSuccess(const std::string& token, const std::string& returnTo, httplib::Response& response) const;
    // The user of the request's session cookie, or of its bearer token.
    std::optional<User> sessionUser(const httplib::Request& request) const;
    std::optional<User> bearerUser(const httplib::Request& request) const;
    // The after-login address: the site's own address asked for, else the mine page.
    std::string returnTo(const httplib::Request& request) const;

    void homePage(const httplib::Request&, httplib::Response&) const;
    void searchPage(const httplib::Request&, httplib::Response&) const;
    void pitchPage(const httplib::Request&, httplib::Response&) const;
    void messagesPage(const httplib::Request&, httplib::Response&) const;
    void minePage(const httplib::Request&, httplib::Response&) const;
    void loginPage(const httplib::Request&, httplib::Response&, const std::string& problem = {}) const;
    void externalLoginPage(const httplib::Request&, httplib::Response&) const;

    UpdateOffer m_offer;
    std::string m_root;
    mutable std::mutex m_mutex;
    long m_nextUserID = 7;
    std::map<std::string, User> m_usersByLogin;
    std::map<std::string, std::string> m_loginBySession; // session cookie -> login
    std::map<std::string, std::string> m_loginByToken;   // access token -> login
    std::vector<DeviceRegistration> m_devices;
    int m_signIns = 0;
};

// The query-component escaping of a text (RFC 3986 unreserved characters stay).
std::string percentEncoded(const std::string& text);
// The text made safe to stand in HTML text and attribute values.
std::string htmlEscaped(const std::string& text);

} // namespace parvela::demo
