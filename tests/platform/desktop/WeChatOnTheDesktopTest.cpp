// The WeChat bridge end to end through the desktop's URL opening and clipboard, against a
// stand-in for the WeChat app: a small Python GTK program, registered as the handler of
// "weixin" in an XDG data folder of the suite's own, that reads the request address and
// the clipboard record and answers by opening the "wx" return address. That address
// reaches a relay registered for the "wx" scheme, which hands it to this process as a
// second start would hand it to the running application.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/components/WeChatBridge.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/GtkPasteboard.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTrust.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/ImageContext.h"
#include "platform/web/WKWebView.h"
#include "social/PVAboutShare.h"
#include "social/PVWeChatOAuth.h"
#include "tests/platform/desktop/WebKitSiteTest.h"
#include "tests/support/TestEnvironment.h"
#include "web/NVWKWebView.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr const char* appId = "wx0123456789abcdef";

constexpr const char* standInWeChat = R"PY(
import json, os, plistlib, sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gio, GLib, Gtk

report_path, request = sys.argv[1], sys.argv[2]
app_id = request.split("/")[3]
content = Gdk.Atom.intern("content", False)
report = {"request": request}
answer_record = None
if "/auth/" in request:
    # The state of the request goes back with the answer, as the WeChat app does.
    answer = app_id + "://oauth?code=standin-code&state=" + request.split("state=")[-1]
else:
    selection = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_contents(content)
    raw = selection.get_data() if selection is not None else b""
    report["binary"] = raw.startswith(b"bplist00")
    top = plistlib.loads(raw)
    report["entries"] = sorted(top)
    report["record"] = {key: ["data", value.hex()] if isinstance(value, bytes) else [type(value).__name__, value]
                        for key, value in top[app_id].items()}
    answer_record = plistlib.dumps({app_id: {"result": "0", "returnFromApp": "1", "command": "2020", "sdkver": "1.5"}},
                                   fmt=plistlib.FMT_BINARY)
    answer = app_id + "://platformId=wechat"

if answer_record is not None:
    owner = Gtk.Invisible()
    def give(widget, selection, info, time):
        selection.set(content, 8, answer_record)
        GLib.timeout_add(300, Gtk.main_quit)
    owner.connect("selection-get", give)
    Gtk.selection_owner_set(owner, Gdk.SELECTION_CLIPBOARD, Gdk.CURRENT_TIME)
    Gtk.selection_add_target(owner, Gdk.SELECTION_CLIPBOARD, content, 0)

with open(report_path + ".part", "w") as out:
    json.dump(report, out)
os.rename(report_path + ".part", report_path)
Gio.AppInfo.launch_default_for_uri(answer, None)
if answer_record is not None:
    GLib.timeout_add_seconds(20, Gtk.main_quit)
    Gtk.main()
)PY";

constexpr const char* returnRelay = R"PY(
import sys
with open(sys.argv[1], "a") as returns:
    returns.write(sys.argv[2] + "\n")
)PY";

// Reads the clipboard's "content" (argv 2 "read") or offers argv 3's hex bytes under it
// until they have been read once ("offer"), writing what it read, or "ready", to argv 1.
constexpr const char* clipboardPeer = R"PY(
import os, sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk
out, mode = sys.argv[1], sys.argv[2]
content = Gdk.Atom.intern("content", False)
def write(text):
    with open(out + ".part", "w") as f:
        f.write(text)
    os.rename(out + ".part", out)
if mode == "read":
    selection = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_contents(content)
    write(selection.get_data().hex() if selection is not None else "none")
else:
    data = bytes.fromhex(sys.argv[3])
    owner = Gtk.Invisible()
    def give(widget, selection, info, time):
        selection.set(content, 8, data)
        GLib.timeout_add(300, Gtk.main_quit)
    owner.connect("selection-get", give)
    Gtk.selection_owner_set(owner, Gdk.SELECTION_CLIPBOARD, Gdk.CURRENT_TIME)
    Gtk.selection_add_target(owner, Gdk.SELECTION_CLIPBOARD, content, 0)
    write("ready")
    GLib.timeout_add_seconds(20, Gtk.main_quit)
    Gtk.main()
)PY";

std::string python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string hex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const auto byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The suite's desktop: GLib reads the XDG folders once per process, so every test of the
// suite shares one set of folders made before the first look.
class WeChatOnTheDesktop : public parvela::test::WebKitSiteTest {
protected:
    static inline fs::path s_desktop;

    static void SetUpTestSuite() {
        s_desktop = fs::temp_directory_path() / ("parvela-wechat-desktop-" + std::to_string(::getpid()));
        fs::remove_all(s_desktop);
        fs::create_directories(s_desktop / "data/applications");
        fs::create_directories(s_desktop / "config");
        std::ofstream(s_desktop / "standin-wechat.py") << standInWeChat;
        std::ofstream(s_desktop / "return-relay.py") << returnRelay;
        std::ofstream(s_desktop / "clipboard-peer.py") << clipboardPeer;
        std::ofstream(s_desktop / "data/applications/standin-wechat.desktop")
            << "[Desktop Entry]\nType=Application\nName=WeChat stand-in\nNoDisplay=true\n"
            << "Exec=" << python() << " " << (s_desktop / "standin-wechat.py").string() << " "
            << (s_desktop / "report.json").string() << " %u\nMimeType=x-scheme-handler/weixin;\n";
        std::ofstream(s_desktop / "data/applications/parvela-return.desktop")
            << "[Desktop Entry]\nType=Application\nName=Parvela return\nNoDisplay=true\n"
            << "Exec=" << python() << " " << (s_desktop / "return-relay.py").string() << " "
            << (s_desktop / "returns").string() << " %u\nMimeType=x-scheme-handler/" << appId << ";\n";
        std::ofstream(s_desktop / "config/mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/weixin=standin-wechat.desktop\n"
            << "x-scheme-handler/" << appId << "=parvela-return.desktop\n";
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(s_desktop, ignored);
    }

    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (s_desktop / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (s_desktop / "config").c_str(), 1);
        WebKitSiteTest::SetUp();
        fs::remove(s_desktop / "report.json");
        fs::remove(s_desktop / "returns");
        Pasteboard::installGeneral(std::make_shared<GtkPasteboard>());
        Application::shared().setURLOpener(DesktopServices::openWithDefaultHandler);
        Application::shared().setCanOpenURLPredicate(DesktopServices::hasDefaultHandler);
        WeChatBridge::registerApp(appId);
    }
    void TearDown() override {
        Pasteboard::installGeneral(nullptr);
        // The bridge's stored sign-in callback holds the flow and its web view.
        WeChatBridge::reset();
        WebKitSiteTest::TearDown();
    }

    // Waits for the stand-in's answer to arrive through the relay, and hands it to the
    // bridge as the application delegate does.
    void handOverTheReturn() {
        ASSERT_TRUE(runUntil([] { return readFile(s_desktop / "returns").find('\n') != std::string::npos; }, 30))
            << "no answer from the stand-in";
        std::string address = readFile(s_desktop / "returns");
        address.pop_back();
        const auto url = Url::fromString(address);
        ASSERT_TRUE(url) << address;
        EXPECT_TRUE(WeChatBridge::handleOpenURL(*url));
    }
    Result<Value> report() const { return Value::fromJson(readFile(s_desktop / "report.json")); }

    // Starts the clipboard peer with the arguments and serves GLib until it has written
    // `until` (anything when empty) to its output.
    std::string runPeer(const std::vector<std::string>& arguments, const std::string& until = {}) {
        const fs::path out = parvela::test::testFolder() / ("peer-" + std::to_string(++m_peers));
        std::vector<std::string> words{python(), (s_desktop / "clipboard-peer.py").string(), out.string()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<const char*> argv;
        for (const auto& word : words) argv.push_back(word.c_str());
        argv.push_back(nullptr);
        GError* error = nullptr;
        GSubprocess* process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
        EXPECT_TRUE(process) << (error ? error->message : "");
        if (!process) return {};
        m_processes.emplace_back(process, g_object_unref);
        EXPECT_TRUE(runUntil([&] { return fs::exists(out) && (until.empty() || readFile(out) == until); }, 30));
        return readFile(out);
    }
    // Waits for the peers started to end.
    void waitForPeers() {
        for (const auto& process : m_processes) {
            GSubprocess* peer = process.get();
            bool ended = false;
            g_subprocess_wait_async(peer, nullptr, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; },
                                    &ended);
            EXPECT_TRUE(runUntil([&] { return ended; }, 30));
        }
        m_processes.clear();
    }

    std::vector<std::shared_ptr<GSubprocess>> m_processes;
    int m_peers = 0;
};

// Stands for the screen: lets every navigation load.
class AllowingDelegate : public WKNavigationDelegate {
public:
    int finished = 0;
    void decidePolicyForNavigationAction(WKWebView&, const NavigationAction&, const DecisionHandler& handler) override {
        handler(NavigationActionPolicy::Allow);
    }
    void didFinishNavigation(WKWebView&, const Navigation&) override { ++finished; }
};

TEST_F(WeChatOnTheDesktop, ThePasteboardIsTheDesktopClipboardForOtherPrograms) {
    const Bytes ours{0x62, 0x70, 0x00, 0xff, 0x10};
    Pasteboard::general().setData(ours, "content");
    EXPECT_EQ(runPeer({"read"}), hex(ours)) << "another program reads what we wrote";
    waitForPeers();

    // Given up first, so that no late news of the peer taking it leaves GTK answering from ours.
    Pasteboard::general().setItems({});
    runPeer({"offer", "00ff7f80"}, "ready");
    EXPECT_EQ(Pasteboard::general().dataForPasteboardType("content"), (Bytes{0x00, 0xff, 0x7f, 0x80}))
        << "we read what another program wrote";
    waitForPeers();
    EXPECT_FALSE(Pasteboard::general().dataForPasteboardType("content")) << "nothing once its owner has gone";
}

// An owner that holds the clipboard and never answers (a stopped program): a read ends
// after the pasteboard's wait with nothing, the main loop runs meanwhile, and a WeChat
// return then finds no record.
TEST_F(WeChatOnTheDesktop, AClipboardOwnerThatNeverAnswersCountsAsNothing) {
    // The share's record goes out; no WeChat app takes it, a silent owner takes the clipboard.
    Application::shared().setURLOpener([](const Url&) { return true; });
    std::vector<Error> failures;
    WeChatBridge::sendShareRequest({"A title", "https://site/a", std::nullopt}, WeChatProtocol::Scene::Session, {},
                                   [&](const WeChatProtocol::ShareMessage&, const Error& error) { failures.push_back(error); });
    // Given up here, so that no late news of the peer taking it leaves GTK answering from ours.
    Pasteboard::general().setItems({});
    runPeer({"offer", "00ff"}, "ready");
    ASSERT_EQ(m_processes.size(), 1u);
    g_subprocess_send_signal(m_processes.front().get(), SIGSTOP);

    Pasteboard::installGeneral(std::make_shared<GtkPasteboard>(std::chrono::milliseconds(200)));
    int served = 0;
    const guint ticker = g_timeout_add(
        20, [](gpointer count) -> gboolean { return ++*static_cast<int*>(count), G_SOURCE_CONTINUE; }, &served);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Pasteboard::general().dataForPasteboardType("content"));
    EXPECT_TRUE(Pasteboard::general().items().empty());
    EXPECT_TRUE(WeChatBridge::handleOpenURL(*Url::fromString(std::string(appId) + "://platformId=wechat")));
    const auto waited = std::chrono::steady_clock::now() - start;
    g_source_remove(ticker);
    g_subprocess_send_signal(m_processes.front().get(), SIGKILL);
    waitForPeers();

    EXPECT_EQ(failures, (std::vector<Error>{Error(WeChatProtocol::shareErrorDomain, WeChatProtocol::unreadableResultCode,
                                                  "WeChat share failed")}));
    EXPECT_GT(served, 0) << "the main loop ran while the pasteboard waited";
    // GTK's own wait gives up on a silent owner after 30 s, for each read; ours after 0.2 s.
    // The bound is over 20 times the three reads' waits.
    EXPECT_LT(waited, std::chrono::seconds(15));
}

TEST_F(WeChatOnTheDesktop, SchemesCanBeOpenedExactlyWhenADesktopHandlerIsRegistered) {
    EXPECT_TRUE(WeChatBridge::isWeChatInstalled());
    EXPECT_TRUE(DesktopServices::hasDefaultHandler(*Url::fromString(std::string(appId) + "://oauth")));
    EXPECT_FALSE(DesktopServices::hasDefaultHandler(*Url::fromString("nosuchscheme-parvela://x")));
    EXPECT_FALSE(Application::shared().openURL(*Url::fromString("nosuchscheme-parvela://x")));
}

TEST_F(WeChatOnTheDesktop, ASignInRunsThroughTheWeChatAppAndEndsInThePage) {
    // The WeChat web API, and a page whose bridge records what it is given.
    parvela::test::LoopbackCertificate certificate(parvela::test::testFolder() / "tls");
    const std::string hostile = "a\\\");document.title='pwned';(\\\"\u2028b";
    parvela::test::LoopbackServer api(
        [&](httplib::Server& server) {
            server.Get("/sns/oauth2/access_token", [](const httplib::Request& request, httplib::Response& response) {
                response.set_content(request.get_param_value("code") == "standin-code"
                                         ? R"({"access_token":"TOKEN","openid":"OPEN"})"
                                         : R"({"errcode":40029})",
                                     "application/json");
            });
            server.Get("/sns/userinfo", [&](const httplib::Request&, httplib::Response& response) {
                response.set_content("{\"nickname\":\"" + hostile + "\",\"sex\":1,\"__proto__\":{\"polluted\":\"yes\"}}",
                                     "application/json");
            });
        },
        certificate);
    HttpTrust::setAdditionalCertificateAuthorities(certificate.certificateFile);
    PVSettings settings = PVSettings::current();
    settings.weChatAPIHost = "127.0.0.1:" + std::to_string(api.port());
    settings.weChatAppID = appId;
    PVSettings::override(settings);
    parvela::test::LoopbackServer site([](httplib::Server& server) {
        server.set_keep_alive_timeout(1);
        server.Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><head><title>Page</title><script>"
                                 "window.calls = [];"
                                 "window.ParvelaJSBridge = { wechatLoginSuccess: function (p) { calls.push(p); } };"
                                 "</script></head><body></body></html>",
                                 "text/html");
        });
    });

    auto delegate = std::make_shared<AllowingDelegate>();
    auto webView = std::make_shared<NVWKWebView>(Rect{0, 64, 320, 455});
    webView->setDelegateViews(delegate);
    webView->loadRequestFromString(site.url("/page"));
    ASSERT_TRUE(runUntil([&] { return delegate->finished == 1; }));

    std::make_shared<PVWeChatOAuth>()->weChatLoginHandle(webView);
    handOverTheReturn();
    const auto request = report();
    ASSERT_TRUE(request);
    ASSERT_TRUE(request->find("request")->string());
    const std::string asked = *request->find("request")->string();
    EXPECT_TRUE(asked.starts_with("weixin://app/wx0123456789abcdef/auth/?scope=snsapi_userinfo&state=")) << asked;
    // Answered once: another program's return with its own code, after it, is not heard.
    EXPECT_TRUE(WeChatBridge::handleOpenURL(
        *Url::fromString(std::string(appId) + "://oauth?code=ATTACKERS-CODE&state=" + asked.substr(asked.rfind('=') + 1))));

    std::optional<std::string> seen;
    ASSERT_TRUE(runUntil([&] {
        seen = webView->stringByEvaluatingJavaScriptFromString("JSON.stringify([document.title, calls])");
        return seen && *seen != "[\"Page\",[]]";
    }));
    // One call, with the reply's value: the hostile text stays text, "__proto__" stays a
    // key of the object, which keeps the ordinary prototype.
    EXPECT_EQ(*seen, "[\"Page\",[{\"__proto__\":{\"polluted\":\"yes\"},\"nickname\":\"a\\\");document.title='pwned';(\\\"\u2028b\",\"sex\":1}]]");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString(
                  "JSON.stringify([Object.getPrototypeOf(calls[0]) === Object.prototype, calls[0].polluted === undefined,"
                  " Object.keys(calls[0]).includes('__proto__'), ({}).polluted === undefined])"),
              "[true,true,true,true]");
    // The token request went out once: the later return started nothing.
    const auto served = api.received();
    EXPECT_EQ(std::count_if(served.begin(), served.end(),
                            [](const auto& each) { return each.target.starts_with("/sns/oauth2/access_token"); }),
              1);
}

TEST_F(WeChatOnTheDesktop, AShareWritesTheRecordTheWeChatAppReadsAndHearsItsAnswer) {
    platform::ImageContext context({40, 30}, Opacity::Opaque, 1);
    context.fillRect({0, 0, 40, 30}, Color::red());
    const Bytes png = *context.image()->pngData();
    std::vector<std::string> outcomes;
    const WeChatProtocol::ShareMessage message{"A title", "https://site/a", Image::fromData(png)->jpegData(0.1)};
    WeChatBridge::sendShareRequest(
        message, WeChatProtocol::Scene::Timeline, [&](const WeChatProtocol::ShareMessage&) { outcomes.push_back("success"); },
        [&](const WeChatProtocol::ShareMessage&, const Error& error) { outcomes.push_back(error.description()); });
    handOverTheReturn();

    const auto request = report();
    ASSERT_TRUE(request);
    EXPECT_EQ(*request->find("request"), Value("weixin://app/wx0123456789abcdef/sendreq/?"));
    EXPECT_EQ(*request->find("binary"), Value(true));
    EXPECT_EQ(*request->find("entries"), Value(Value::Array{appId}));
    const auto field = [&](const char* key) { return request->find("record")->find(key); };
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"result", "1"}, {"returnFromApp", "0"}, {"scene", "1"}, {"sdkver", "1.5"}, {"command", "1010"},
             {"description", "A title"}, {"mediaUrl", "https://site/a"}, {"objectType", "5"}, {"title", "A title"}}) {
        ASSERT_TRUE(field(key)) << key;
        EXPECT_EQ(*field(key), Value(Value::Array{"str", value})) << key;
    }
    EXPECT_EQ(*field("thumbData"), Value(Value::Array{"data", hex(*message.image)}));
    EXPECT_EQ(request->find("record")->dictionary()->size(), 10u);
    EXPECT_EQ(outcomes, std::vector<std::string>{"success"});
}

} // namespace
