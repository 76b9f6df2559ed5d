#include "platform/desktop/WebKitPageScroll.h"

#include <cmath>
#include <string>

#include "platform/desktop/GObjectRef.h"

namespace platform::WebKitPageScroll {
namespace {

// Points are CSS pixels (no page zoom).
constexpr const char* reportingScript = R"(
(() => {
    const handler = window.webkit.messageHandlers.parvelaPageScroll;
    const report = () => {
        const root = document.scrollingElement || document.documentElement;
        handler.postMessage([window.scrollX, window.scrollY, root ? root.scrollWidth : 0, root ? root.scrollHeight : 0]);
    };
    addEventListener('scroll', report, { passive: true });
    addEventListener('resize', report);
    addEventListener('load', report);
    if (window.ResizeObserver && document.documentElement) new ResizeObserver(report).observe(document.documentElement);
    report();
})();
)";

std::optional<double> number(JSCValue* array, unsigned index) {
    auto held = GObjectRef<JSCValue>::adopt(jsc_value_object_get_property_at_index(array, index));
    JSCValue* item = held.get();
    std::optional<double> result;
    if (jsc_value_is_number(item)) {
        double value = jsc_value_to_double(item);
        if (std::isfinite(value) && value >= 0) result = value;
    }
    return result;
}

} // namespace

WebKitUserContentManager* makeContentManager() {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(manager, handlerName);
    GLibOwned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(reportingScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
    return manager;
}

std::optional<Report> report(WebKitJavascriptResult* message) {
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    if (!value || !jsc_value_is_array(value)) return std::nullopt;
    auto x = number(value, 0), y = number(value, 1), width = number(value, 2), height = number(value, 3);
    if (!x || !y || !width || !height) return std::nullopt;
    return Report{{*x, *y}, {*width, *height}};
}

std::string scrollScript(Point offset) {
    return "window.scrollTo(" + std::to_string(offset.x) + ", " + std::to_string(offset.y) + ")";
}

} // namespace platform::WebKitPageScroll
