#include "platform/desktop/WebKitPageScroll.h"

#include <cmath>
#include <string>

#include "platform/desktop/WebKitPageMessages.h"

namespace platform::WebKitPageScroll {
namespace {

// Points are CSS pixels (no page zoom).
std::string reportingScript() {
    return std::string(R"(
    const report = () => {
        const root = document.scrollingElement || document.documentElement;
        post([')") + messageKind + R"(', window.scrollX, window.scrollY, root ? root.scrollWidth : 0, root ? root.scrollHeight : 0]);
    };
    addEventListener('scroll', report, { passive: true });
    addEventListener('resize', report);
    addEventListener('load', report);
    if (window.ResizeObserver && document.documentElement) new ResizeObserver(report).observe(document.documentElement);
    report();
)";
}

// A number of the page's (not a boolean, as JSON keeps them apart), finite and not negative.
std::optional<double> extent(const Value& item) {
    std::optional<double> number;
    if (const std::int64_t* integer = item.integer()) number = static_cast<double>(*integer);
    if (const double* real = item.real()) number = *real;
    if (!number || !std::isfinite(*number) || *number < 0) return std::nullopt;
    return number;
}

} // namespace

void addTo(WebKitUserContentManager* manager) {
    WebKitPageMessages::addScript(manager, reportingScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
}

std::optional<Report> report(const Value::Array& arguments) {
    if (arguments.size() < 4) return std::nullopt;
    auto x = extent(arguments[0]), y = extent(arguments[1]), width = extent(arguments[2]), height = extent(arguments[3]);
    if (!x || !y || !width || !height) return std::nullopt;
    return Report{{*x, *y}, {*width, *height}};
}

std::string scrollScript(Point offset) {
    return "window.scrollTo(" + std::to_string(offset.x) + ", " + std::to_string(offset.y) + ")";
}

} // namespace platform::WebKitPageScroll
