#include "demo/DemoSite.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <mutex>
#include <optional>
#include <cstdio>
#include <random>
#include <sstream>

namespace parvela::demo {
namespace {

struct Pitch {
    int number;
    const char* title;
    const char* summary;
    // What the page's bridge offers: none (no bridge), a picture, or an empty picture.
    enum class Share { None, Picture, EmptyPicture } share;
};

constexpr std::array<Pitch, 4> pitches{{
    {1, "Solar kiosks for night markets", "Stalls that light themselves and charge phones after dark.", Pitch::Share::Picture},
    {2, "A library bus for hill villages", "Two thousand books on a route that no branch reaches.", Pitch::Share::Picture},
    {3, "Repair cafés on every block", "Saturday tables where neighbours fix what others throw away.", Pitch::Share::None},
    {4, "Rain gardens for school yards", "Beds that drink the storm water the yards now flood with.", Pitch::Share::EmptyPicture},
}};

// A 16 x 16 green square, the pitches' share picture.
constexpr unsigned char sharePicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x10,
    0x00, 0x00, 0x00, 0x10, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x91, 0x68, 0x36, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41,
    0x54, 0x78, 0xda, 0x63, 0x10, 0x3d, 0x9f, 0x42, 0x12, 0x62, 0x18, 0xd5, 0x30, 0xaa, 0x61, 0xf8, 0x6a, 0x00, 0x00, 0x11,
    0x7a, 0x48, 0x10, 0x14, 0x92, 0x28, 0xc1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The versions offered, a forced one above an optional one, so that a forced offer after
// an optional one (whose version the application then remembers) is still news.
constexpr const char* optionalVersion = "9.0";
constexpr const char* forcedVersion = "10.0";
constexpr const char* storeAddress = "https://itunes.apple.com/app/parvela/id0000000000";

// A fixed layout (a 56-pixel header, blocks of known heights), so that the run command's
// tour and the end-to-end test find the links and buttons where they expect them.
constexpr const char* style = R"(
  body { margin: 0; font-family: "DejaVu Sans", sans-serif; font-size: 16px; color: #1d2630; background: #ffffff; }
  header { height: 56px; box-sizing: border-box; padding: 18px 16px; line-height: 20px; overflow: hidden;
           white-space: nowrap; text-overflow: ellipsis;
           background: #2a6fdb; color: #ffffff; font-size: 20px; font-weight: bold; }
  main { padding: 8px 16px 40px; }
  p { margin: 16px 0; line-height: 24px; }
  a { color: #2a6fdb; }
  ul { margin: 16px 0; padding-left: 20px; }
  li { margin: 14px 0; line-height: 24px; }
  .pitch a { display: block; padding: 12px 0; font-size: 18px; font-weight: bold; }
  form { margin: 16px 0; }
  input { display: block; width: 100%; height: 44px; box-sizing: border-box; font-size: 18px; padding: 8px;
          margin: 8px 0; }
  button { display: block; width: 100%; height: 48px; font-size: 18px; margin: 12px 0; border: 0;
           border-radius: 6px; background: #15cf64; color: #ffffff; }
  button.danger { background: #d9453b; }
  .problem { color: #d9453b; }
  .filler { color: #56606b; }
)";

std::string randomHex(size_t bytes) {
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard lock(mutex);
    std::string text;
    char digits[3];
    for (size_t i = 0; i < bytes; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", device() & 0xff);
        text += digits;
    }
    return text;
}

std::optional<std::string> cookieValue(const httplib::Request& request, const std::string& name) {
    std::istringstream cookies(request.get_header_value("Cookie"));
    std::string pair;
    while (std::getline(cookies, pair, ';')) {
        size_t start = pair.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        size_t equals = pair.find('=', start);
        if (equals != std::string::npos && pair.compare(start, equals - start, name) == 0) return pair.substr(equals + 1);
    }
    return std::nullopt;
}

std::string filler() {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        text += "<p class=\"filler\">Every pitch here is a small plan from a neighbourhood: what it needs, who runs it "
                "and what it changes. Read one, share it, or back it with an hour of your week.</p>";
    }
    return text;
}

} // namespace

std::string percentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

std::string htmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

DemoSite::DemoSite(UpdateOffer offer) : m_offer(offer) {}

void DemoSite::setRoot(const std::string& root) {
    std::lock_guard lock(m_mutex);
    m_root = root;
}

std::string DemoSite::root() const {
    std::lock_guard lock(m_mutex);
    return m_root;
}

void DemoSite::install(httplib::Server& server) {
    using Request = const httplib::Request&;
    using Response = httplib::Response&;
    server.Get("/", [this](Request q, Response r) { homePage(q, r); });
    server.Get("/pitches/search", [this](Request q, Response r) { searchPage(q, r); });
    server.Get(R"(/pitches/(\d+))", [this](Request q, Response r) { pitchPage(q, r); });
    server.Get("/images/pitch.png", [](Request, Response r) {
        r.set_content(reinterpret_cast<const char*>(sharePicture), sizeof sharePicture, "image/png");
    });
    server.Get("/users/messages", [this](Request q, Response r) { messagesPage(q, r); });
    server.Get("/home", [this](Request q, Response r) { minePage(q, r); });
    server.Get("/login", [this](Request q, Response r) { loginPage(q, r); });
    server.Post("/login", [this](Request q, Response r) {
        std::string login = q.get_param_value("login");
        if (login.empty() || q.get_param_value("password").empty()) {
            loginPage(q, r, "Enter a login name and a password.");
            return;
        }
        sendToLoginSuccess(signIn(login, r), returnTo(q), r);
    });
    server.Get("/users/auth/weibo", [this](Request q, Response r) { externalLoginPage(q, r); });
    server.Post("/users/auth/weibo", [this](Request q, Response r) {
        sendToLoginSuccess(signIn("weibo-friend", r), returnTo(q), r);
    });
    auto signOut = [this](Request q, Response r) {
        if (auto session = cookieValue(q, sessionCookie)) {
            std::lock_guard lock(m_mutex);
            m_loginBySession.erase(*session);
        }
        r.set_header("Set-Cookie", std::string(sessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
        r.set_redirect(logoutSuccessAddress, 303);
    };
    server.Post("/logout", signOut);
    server.Get("/logout", signOut);

    // The API. Its base ends in "/" and two of its paths begin with one, so those arrive
    // with two slashes; one or more are taken alike.
    server.Get("/api/users/info.json", [this](Request q, Response r) {
        auto user = bearerUser(q);
        if (!user) {
            r.status = 401;
            r.set_content(R"({"error":"unknown or missing bearer token"})", "application/json");
            return;
        }
        r.set_content(nlohmann::json{{"id", user->id}, {"login", user->login}}.dump(), "application/json");
    });
    server.Post(R"(/api/+devices/ios)", [this](Request q, Response r) {
        std::lock_guard lock(m_mutex);
        m_devices.push_back({q.get_param_value("token"), q.get_param_value("user_id")});
        r.set_content(R"({"registered":true})", "application/json");
    });
    server.Get(R"(/api/+apps/ios/check_version)", [this](Request q, Response r) {
        std::string latest = m_offer == UpdateOffer::Forced ? forcedVersion : optionalVersion;
        // The message as the API sends it: UTF-8 with percent escapes.
        nlohmann::json reply{{"download_url", storeAddress},
                             {"text", percentEncoded("新版本 " + latest + " 已发布：页面更快，登录更稳。")}};
        switch (m_offer) {
        case UpdateOffer::None:
            reply["latest"] = q.has_param("version") ? q.get_param_value("version") : "0";
            reply["must_update"] = 0;
            break;
        case UpdateOffer::Optional:
        case UpdateOffer::Forced:
            reply["latest"] = latest;
            reply["must_update"] = m_offer == UpdateOffer::Forced ? 1 : 0;
            break;
        }
        r.set_content(reply.dump(), "application/json");
    });
}

std::vector<DemoSite::DeviceRegistration> DemoSite::deviceRegistrations() const {
    std::lock_guard lock(m_mutex);
    return m_devices;
}

int DemoSite::signIns() const {
    std::lock_guard lock(m_mutex);
    return m_signIns;
}

void DemoSite::page(httplib::Response& response, const std::string& title, const std::string& body,
                    const std::string& script) const {
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>" + htmlEscaped(title) + "</title><style>" + style + "</style>";
    if (!script.empty()) html += "<script>" + script + "</script>";
    html += "</head><body><header>" + htmlEscaped(title) + "</header><main>" + body + "</main></body></html>\n";
    response.set_content(html, "text/html; charset=utf-8");
}

std::string DemoSite::signIn(const std::string& login, httplib::Response& response) {
    std::string session = randomHex(16);
    std::string token = randomHex(20);
    {
        std::lock_guard lock(m_mutex);
        if (!m_usersByLogin.count(login)) m_usersByLogin[login] = {m_nextUserID++, login};
        m_loginBySession[session] = login;
        m_loginByToken[token] = login;
        ++m_signIns;
    }
    // Kept across restarts of the browser, as a site that keeps its users signed in does.
    response.set_header("Set-Cookie", std::string(sessionCookie) + "=" + session + "; Path=/; Max-Age=" +
                                          std::to_string(sessionLifetime) + "; HttpOnly; SameSite=Lax");
    return token;
}

void DemoSite::sendToLoginSuccess(const std::string& token, const std::string& returnTo,
                                  httplib::Response& response) const {
    // "return_to=" comes last: the application takes everything after it as the address.
    response.set_redirect(std::string(loginSuccessBase) + "?access_token=" + percentEncoded(token) +
                              "&token_type=bearer&return_to=" + percentEncoded(returnTo),
                          303);
}

std::optional<DemoSite::User> DemoSite::sessionUser(const httplib::Request& request) const {
    auto session = cookieValue(request, sessionCookie);
    if (!session) return std::nullopt;
    std::lock_guard lock(m_mutex);
    auto login = m_loginBySession.find(*session);
    if (login == m_loginBySession.end()) return std::nullopt;
    return m_usersByLogin.at(login->second);
}

std::optional<DemoSite::User> DemoSite::bearerUser(const httplib::Request& request) const {
    const std::string prefix = "Bearer ";
    std::string header = request.get_header_value("Authorization");
    if (header.rfind(prefix, 0) != 0) return std::nullopt;
    std::lock_guard lock(m_mutex);
    auto login = m_loginByToken.find(header.substr(prefix.size()));
    if (login == m_loginByToken.end()) return std::nullopt;
    return m_usersByLogin.at(login->second);
}

std::string DemoSite::returnTo(const httplib::Request& request) const {
    std::string asked = request.get_param_value("return_to");
    // Only the site's own pages: the address is loaded in the application after login.
    if (asked.rfind(root() + "/", 0) == 0) return asked;
    return root() + "/home";
}

void DemoSite::homePage(const httplib::Request&, httplib::Response& response) const {
    std::string body = "<ul>";
    for (const auto& pitch : pitches) {
        body += "<li class=\"pitch\"><a id=\"pitch-" + std::to_string(pitch.number) + "\" href=\"" + root() + "/pitches/" +
                std::to_string(pitch.number) + "\">" + pitch.title + "</a><br>" + pitch.summary + "</li>";
    }
    body += "</ul><p>Small plans for better neighbourhoods.</p>" + filler();
    page(response, "Parvela", body);
}

void DemoSite::searchPage(const httplib::Request& request, httplib::Response& response) const {
    std::string query = request.get_param_value("q");
    std::string body = "<form method=\"get\" action=\"" + root() +
                       "/pitches/search\"><input name=\"q\" placeholder=\"Search pitches\" value=\"" +
                       htmlEscaped(query) + "\"><button type=\"submit\">Search</button></form><ul>";
    for (const auto& pitch : pitches) {
        std::string title = pitch.title;
        if (!query.empty() && title.find(query) == std::string::npos) continue;
        body += "<li class=\"pitch\"><a href=\"" + root() + "/pitches/" + std::to_string(pitch.number) + "\">" + title +
                "</a></li>";
    }
    page(response, "Search", body + "</ul>");
}

void DemoSite::pitchPage(const httplib::Request& request, httplib::Response& response) const {
    int number = std::stoi(request.matches[1].str().substr(0, 3));
    const Pitch* found = nullptr;
    for (const auto& pitch : pitches) {
        if (pitch.number == number) found = &pitch;
    }
    if (!found) {
        response.status = 404;
        page(response, "Not found", "<p>There is no such pitch.</p>");
        return;
    }
    std::string link = root() + "/pitches/" + std::to_string(found->number);
    std::string script;
    if (found->share != Pitch::Share::None) {
        nlohmann::json info{{"image", found->share == Pitch::Share::Picture ? root() + "/images/pitch.png" : ""},
                            {"link", link},
                            {"title", found->title}};
        script = "window.ParvelaJSBridge = { getWechatShareInfo: function () { return " + info.dump() + "; } };";
    }
    std::string body = "<p>" + std::string(found->summary) + "</p>" + filler() + "<p><a href=\"" + root() +
                       "/pitches/search\">More pitches</a></p>";
    page(response, found->title, body, script);
}

void DemoSite::messagesPage(const httplib::Request& request, httplib::Response& response) const {
    auto user = sessionUser(request);
    if (!user) {
        page(response, "Messages",
             "<p>Sign in to read your messages.</p><p><a href=\"" + root() + "/login\">Sign in</a></p>");
        return;
    }
    page(response, "Messages",
         "<ul><li>Welcome to Parvela, " + htmlEscaped(user->login) +
             ".</li><li>Your pitch <a href=\"" + root() +
             "/pitches/2\">A library bus for hill villages</a> has a new backer.</li>"
             "<li>Three neighbours asked about the repair café.</li></ul>");
}

void DemoSite::minePage(const httplib::Request& request, httplib::Response& response) const {
    auto user = sessionUser(request);
    if (!user) {
        page(response, "Me",
             "<p>You are not signed in.</p><p><a href=\"" + root() + "/login?return_to=" +
                 percentEncoded(root() + "/home") + "\">Sign in</a></p>");
        return;
    }
    page(response, "Me",
         "<p id=\"signed-in\">Signed in as <b>" + htmlEscaped(user->login) + "</b>.</p><p><a href=\"" + root() +
             "/pitches/1\">Your pitch</a></p><form method=\"post\" action=\"" + root() +
             "/logout\"><button id=\"sign-out\" class=\"danger\" type=\"submit\">Sign out</button></form>");
}

void DemoSite::loginPage(const httplib::Request& request, httplib::Response& response, const std::string& problem) const {
    std::string body;
    if (!problem.empty()) body += "<p class=\"problem\">" + htmlEscaped(problem) + "</p>";
    body += "<form method=\"post\" action=\"" + root() + "/login\">"
            "<input id=\"login\" name=\"login\" placeholder=\"Login name\" autocomplete=\"username\">"
            "<input id=\"password\" name=\"password\" type=\"password\" placeholder=\"Password\" "
            "autocomplete=\"current-password\">"
            "<input type=\"hidden\" name=\"return_to\" value=\"" + htmlEscaped(returnTo(request)) + "\">"
            "<button id=\"sign-in\" type=\"submit\">Sign in</button></form>"
            "<p><a id=\"weibo\" href=\"" + root() + "/users/auth/weibo\">Sign in with Weibo</a></p>"
            "<p><a id=\"wechat\" href=\"" + weChatLoginAddress + "\">Sign in with WeChat</a></p>";
    page(response, "Sign in", body);
}

void DemoSite::externalLoginPage(const httplib::Request& request, httplib::Response& response) const {
    page(response, "Weibo",
         "<p>Parvela asks to sign you in with your Weibo account.</p><form method=\"post\" action=\"" + root() +
             "/users/auth/weibo\"><input type=\"hidden\" name=\"return_to\" value=\"" +
             htmlEscaped(returnTo(request)) + "\"><button id=\"authorize\" type=\"submit\">Authorize</button></form>");
}

} // namespace parvela::demo
