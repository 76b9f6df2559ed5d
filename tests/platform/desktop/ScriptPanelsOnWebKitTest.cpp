// A page script's alert, confirm and prompt on real WebKitGTK views: the WKWebView kind
// answers them without a panel, the UIWebView kind leaves them to WebKitGTK's panel (here a
// handler of the test's own stands in for the panel, as a user answering it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/WebKitEngine.h"
#include "platform/web/UIWebView.h"
#include "platform/web/WKWebView.h"
#include "tests/platform/desktop/WebKitSiteTest.h"

using namespace platform;

namespace {

// Calls all three as it loads, and titles itself with what they gave.
void dialogPage(httplib::Server& server) {
    server.Get("/dialogs", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>Asking</title></head><body><script>"
                             "alert('Hello');"
                             "var confirmed = confirm('Sure?');"
                             "var typed = prompt('Name?', 'default name');"
                             "document.title = 'answered ' + confirmed + ' ' + (typed === null ? 'null' : '[' + typed + ']');"
                             "</script></body></html>",
                             "text/html; charset=utf-8");
    });
}

// What reached the stand-in panel, and its answers: confirm yes, prompt "typed".
struct PanelUser {
    std::vector<std::string> seen;

    static gboolean answer(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
        auto* user = static_cast<PanelUser*>(data);
        user->seen.push_back(webkit_script_dialog_get_message(dialog));
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM: webkit_script_dialog_confirm_set_confirmed(dialog, TRUE); break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT: webkit_script_dialog_prompt_set_text(dialog, "typed"); break;
        default: break;
        }
        return TRUE;
    }
};

class ScriptPanelsOnWebKitTest : public parvela::test::WebKitSiteTest {
protected:
    ScriptPanelsOnWebKitTest() : WebKitSiteTest(dialogPage) {}

    // Loads the page into the web view with the stand-in panel listening after the
    // engine's own handler; answers the page's title once the script has ended.
    std::string titleAfterDialogs(WebEngineView& webView, PanelUser& user) {
        GtkWidget* widget = WebKitEngine::of(webView.engine())->widget();
        g_signal_connect(widget, "script-dialog", G_CALLBACK(PanelUser::answer), &user);
        webView.engine().load(UrlRequest::withString(url("/dialogs")));
        // A panel nobody answers holds the page for ever: 60 s against a page that needs
        // well under a second.
        bool ended = runUntil([&] { return webView.engine().title().rfind("answered", 0) == 0; });
        g_signal_handlers_disconnect_by_data(widget, &user);
        return ended ? webView.engine().title() : "(the script did not end)";
    }
};

TEST_F(ScriptPanelsOnWebKitTest, TheWKWebViewKindAnswersWithoutAPanel) {
    auto webView = std::make_shared<WKWebView>(Rect{0, 0, 375, 667});
    PanelUser user;
    EXPECT_EQ(titleAfterDialogs(*webView, user), "answered false null");
    EXPECT_TRUE(user.seen.empty()) << "a panel was asked for: " << user.seen.front();
}

TEST_F(ScriptPanelsOnWebKitTest, TheUIWebViewKindKeepsItsPanels) {
    auto webView = std::make_shared<UIWebView>(Rect{0, 0, 375, 667});
    PanelUser user;
    EXPECT_EQ(titleAfterDialogs(*webView, user), "answered true [typed]");
    EXPECT_EQ(user.seen, (std::vector<std::string>{"Hello", "Sure?", "Name?"}));
}

} // namespace
