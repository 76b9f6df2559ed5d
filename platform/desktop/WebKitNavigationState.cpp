#include "platform/desktop/WebKitNavigationState.h"

namespace platform {

bool WebKitNavigationState::stop() {
    m_waiting = std::monostate{};
    return std::exchange(m_asked, std::nullopt).has_value();
}

std::pair<Navigation, WebKitNavigationState::Underway> WebKitNavigationState::start(std::optional<Url> viewAddress) {
    m_asked.reset();
    Underway replaced = endUnderway();
    Navigation navigation;
    navigation.id = ++m_lastNavigationId;
    navigation.request = std::exchange(m_allowed, std::nullopt).value_or(UrlRequest(std::move(viewAddress)));
    m_underway = Provisional{navigation};
    return {navigation, std::move(replaced)};
}

void WebKitNavigationState::redirect(std::optional<Url> viewAddress) {
    if (auto* provisional = std::get_if<Provisional>(&m_underway)) provisional->navigation.request = UrlRequest(std::move(viewAddress));
}

Navigation WebKitNavigationState::commit(std::optional<Url> url) {
    auto provisional = end<Provisional>();
    Navigation navigation = provisional.value_or(Navigation{++m_lastNavigationId, UrlRequest()});
    if (navigation.request.url() != url) navigation.request = UrlRequest(std::move(url));
    m_underway = Committed{navigation};
    return navigation;
}

std::optional<Navigation> WebKitNavigationState::finish() { return end<Committed>(); }

std::optional<Navigation> WebKitNavigationState::failCommitted() { return end<Committed>(); }

std::optional<Navigation> WebKitNavigationState::failProvisional() { return end<Provisional>(); }

WebKitNavigationState::Underway WebKitNavigationState::processEnded() {
    m_asked.reset();
    return endUnderway();
}

template <typename Stage>
std::optional<Navigation> WebKitNavigationState::end() {
    auto* stage = std::get_if<Stage>(&m_underway);
    if (!stage) return std::nullopt;
    Navigation navigation = std::move(stage->navigation);
    m_underway = std::monostate{};
    return navigation;
}

} // namespace platform
