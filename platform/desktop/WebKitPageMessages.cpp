#include "platform/desktop/WebKitPageMessages.h"

#include "platform/desktop/GObjectRef.h"
#include "platform/desktop/WebKitConversions.h"

namespace platform::WebKitPageMessages {

void addTo(WebKitUserContentManager* manager) {
    webkit_user_content_manager_register_script_message_handler(manager, handlerName);
}

void addScript(WebKitUserContentManager* manager, std::string_view body, WebKitUserContentInjectedFrames frames,
               WebKitUserScriptInjectionTime time) {
    std::string source = "(() => {\n    const handler = window.webkit.messageHandlers." + std::string(handlerName) +
                         ";\n    const post = (message) => handler.postMessage(message);\n" + std::string(body) + "})();\n";
    GLibOwned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), frames, time, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager, script.get());
}

std::optional<Message> read(WebKitJavascriptResult* message) {
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    if (!value || !jsc_value_is_array(value)) return std::nullopt;
    auto read = WebKitConversions::value(value);
    const Value::Array* items = read ? read->array() : nullptr;
    if (!items || items->empty() || !items->front().string()) return std::nullopt;
    return Message{*items->front().string(), Value::Array(items->begin() + 1, items->end())};
}

} // namespace platform::WebKitPageMessages
