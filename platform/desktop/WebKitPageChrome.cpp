#include "platform/desktop/WebKitPageChrome.h"

#include <string>

#include "platform/desktop/GObjectRef.h"

namespace platform::WebKitPageChrome {
namespace {

// A key press of copy or cut (Ctrl+C, Ctrl+X, Ctrl+Insert, Shift+Delete) with nothing
// selected is kept from WebKit's key bindings, which would put empty text on the desktop
// clipboard. It runs in the page, where key presses come in order: a check from outside
// could run before an earlier Ctrl+A had selected anything.
constexpr const char* copyGuardScript = R"(
(() => {
    const copiesOrCuts = (event) => {
        const key = event.key.toLowerCase();
        if (event.ctrlKey && !event.altKey && !event.metaKey) return key === 'c' || key === 'x' || key === 'insert';
        return event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey && key === 'delete';
    };
    const selected = () => {
        const field = document.activeElement;
        try {
            if (field && typeof field.selectionStart === 'number') return field.selectionEnd > field.selectionStart;
        } catch (error) {}
        const selection = window.getSelection();
        return selection !== null && selection.toString().length > 0;
    };
    addEventListener('keydown', (event) => {
        if (copiesOrCuts(event) && !selected()) event.preventDefault();
    }, true);
})();
)";

gboolean noContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) { return TRUE; }

} // namespace

void addTo(WebKitUserContentManager* manager) {
    GLibOwned<WebKitUserScript, webkit_user_script_unref> script(webkit_user_script_new(copyGuardScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
}

void keepFrom(WebKitWebView* view) { g_signal_connect(view, "context-menu", G_CALLBACK(noContextMenu), nullptr); }

void showScrollBars(WebKitWebView* view, bool vertical, bool horizontal) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    webkit_user_content_manager_remove_all_style_sheets(content);
    if (vertical && horizontal) return;
    // Important, so that no page brings them back. Neither: the standard property, which
    // the page follows as it changes; one: a scroll bar of no thickness on that axis.
    std::string css;
    if (!vertical && !horizontal) css += ":root { scrollbar-width: none !important; }\n";
    if (!vertical) css += "::-webkit-scrollbar:vertical { width: 0 !important; display: none !important; }\n";
    if (!horizontal) css += "::-webkit-scrollbar:horizontal { height: 0 !important; display: none !important; }\n";
    GLibOwned<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet(webkit_user_style_sheet_new(
        css.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    webkit_user_content_manager_add_style_sheet(content, sheet.get());
}

} // namespace platform::WebKitPageChrome
