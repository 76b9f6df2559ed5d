#include "platform/desktop/WebKitFormPosts.h"

#include <string_view>
#include <vector>

#include "platform/desktop/WebKitPageMessages.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"

namespace platform::WebKitFormPosts {
namespace {

// Runs at document start in every frame, before the page's own scripts.
std::string reportingScript() {
    return std::string(R"(
    const report = (form, submitter) => {
        try {
            if (!(form instanceof HTMLFormElement) || (form.method || '').toLowerCase() !== 'post') return;
            const type = (form.enctype || '').toLowerCase();
            if (type && type !== 'application/x-www-form-urlencoded') return;
            let data;
            try { data = new FormData(form, submitter || undefined); } catch (e) { data = new FormData(form); }
            post([')") + messageKind + R"(', form.action, new URLSearchParams(data).toString()]);
        } catch (e) {}
    };
    addEventListener('submit', (event) => report(event.target, event.submitter), true);
    const submit = HTMLFormElement.prototype.submit;
    HTMLFormElement.prototype.submit = function () { report(this, null); return submit.call(this); };
)";
}

// One name or value of a url-encoded body: "+" is a blank, then the escapes.
std::optional<std::string> formDecode(std::string_view piece) {
    std::string plain(piece);
    for (char& each : plain) {
        if (each == '+') each = ' ';
    }
    return PercentEncoding::decode(plain);
}

} // namespace

void addTo(WebKitUserContentManager* manager) {
    WebKitPageMessages::addScript(manager, reportingScript(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
}

std::optional<Submission> submission(const Value::Array& arguments) {
    if (arguments.size() < 2 || !arguments[0].string() || !arguments[1].string()) return std::nullopt;
    const std::string& body = *arguments[1].string();
    return Submission{*arguments[0].string(), Bytes(body.begin(), body.end())};
}

std::optional<std::string> submitScript(const std::string& address, const Bytes& body) {
    Value::Array pairs;
    std::string_view rest(reinterpret_cast<const char*>(body.data()), body.size());
    while (!rest.empty()) {
        std::string_view pair = rest.substr(0, rest.find('&'));
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        if (pair.empty()) continue;
        size_t equals = pair.find('=');
        auto name = formDecode(pair.substr(0, equals));
        auto value = formDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        Value::Array field;
        field.emplace_back(std::move(*name));
        field.emplace_back(std::move(*value));
        pairs.emplace_back(std::move(field));
    }
    // JSON text is a JavaScript literal: the address and the pairs stay data.
    auto target = Value(address).toJson();
    auto fields = Value(std::move(pairs)).toJson();
    if (!target || !fields) return std::nullopt;
    return "(() => {"
           " const form = document.createElement('form');"
           " form.method = 'post'; form.enctype = 'application/x-www-form-urlencoded';"
           " form.acceptCharset = 'UTF-8'; form.style.display = 'none'; form.action = " + *target + ";"
           " for (const [name, value] of " + *fields + ") {"
           "  const input = document.createElement('input');"
           "  input.type = 'hidden'; input.name = name; input.value = value; form.appendChild(input); }"
           " (document.body || document.documentElement).appendChild(form);"
           " form.submit(); })()";
}

} // namespace platform::WebKitFormPosts
