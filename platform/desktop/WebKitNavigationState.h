#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "platform/foundation/Observation.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlRequest.h"
#include "platform/web/NavigationAction.h"

namespace platform {

// The main-frame navigations of one WebKitGTK view as its engine follows them. The named
// transitions below are the only way the value changes.
//
// A navigation passes through up to four stages: it waits for the shared web process to
// admit it (WebKitSharedProcess::admitsLoad), is asked of WebKitGTK until it is decided,
// is allowed until WebKitGTK starts it, and is under way (provisional, then committed)
// until it finishes or fails. Each stage holds one navigation at most: a newer one entering
// a stage replaces the one there. The stages are held side by side, since a navigation is
// asked while the one before is still under way (WebKitGTK ends that one only when the
// newer one starts), and since going back is asked without waiting for admission.
class WebKitNavigationState {
public:
    struct WaitingLoad {
        UrlRequest request;
    };
    struct WaitingReload {};
    // A load or reload asked before the shared web process runs, waiting for another view's
    // to start.
    using Waiting = std::variant<std::monostate, WaitingLoad, WaitingReload>;

    // A navigation asked of WebKitGTK through the engine's calls (load, back, reload), whose
    // decision has not come yet: WebKitGTK shows its address as the view's address
    // meanwhile, which is not the page shown.
    struct Asked {
        std::optional<UrlRequest> load; // for a load
        // The watch for a first load of the web process that WebKitGTK never starts; it
        // ends with the asking.
        Observation startWatch;
    };

    struct Provisional {
        Navigation navigation;
    };
    // Committed and not yet finished or failed.
    struct Committed {
        Navigation navigation;
    };
    using Underway = std::variant<std::monostate, Provisional, Committed>;

    // Waiting for admission.
    bool isWaiting() const { return !std::holds_alternative<std::monostate>(m_waiting); }
    // A load waiting replaces the one waiting before it; a reload joins whatever waits.
    void waitToLoad(UrlRequest request) { m_waiting = WaitingLoad{std::move(request)}; }
    void waitToReload() {
        if (!isWaiting()) m_waiting = WaitingReload{};
    }
    // Admitted: what waited, which leaves the stage.
    Waiting admitWaiting() { return std::exchange(m_waiting, std::monostate{}); }

    // Asking.
    const Asked* asked() const { return m_asked ? &*m_asked : nullptr; }
    void ask(std::optional<UrlRequest> load) { m_asked = Asked{std::move(load), Observation()}; }
    // The watch lasts while the load asked is still asked.
    void watchAskedLoad(Observation watch) {
        if (m_asked && m_asked->load) m_asked->startWatch = std::move(watch);
    }
    // Its decision came.
    void decided() { m_asked.reset(); }
    // Stopped: nothing waits or is asked any longer. Whether something was asked.
    bool stop();

    // Allowed, until it starts (a navigation of the page's too).
    void allow(UrlRequest request) { m_allowed = std::move(request); }

    // Under way.
    const Underway& underway() const { return m_underway; }
    const Provisional* provisional() const { return std::get_if<Provisional>(&m_underway); }
    bool isCommitted() const { return std::holds_alternative<Committed>(m_underway); }
    // WebKitGTK started a navigation: the one allowed, else the view's address (a link
    // followed in the page shows its address only when committed). The asking ends, and so
    // does the navigation under way, which WebKitGTK leaves without an end: it is returned.
    std::pair<Navigation, Underway> start(std::optional<Url> viewAddress);
    void redirect(std::optional<Url> viewAddress);
    // The navigation committed at the address: the request that started it, unless the
    // page shown came from elsewhere.
    Navigation commit(std::optional<Url> url);
    // Each of these ends a navigation once: none when it had its end already.
    std::optional<Navigation> finish();
    std::optional<Navigation> failCommitted();
    std::optional<Navigation> failProvisional();
    // The web process ended: nothing is asked any longer, and what was under way ended.
    Underway processEnded();

    // While a navigation is asked or provisional, the view's address is the one asked for,
    // not the page shown.
    bool viewAddressIsPageShown() const { return !m_asked && !provisional(); }

private:
    Underway endUnderway() { return std::exchange(m_underway, std::monostate{}); }
    template <typename Stage>
    std::optional<Navigation> end();

    Waiting m_waiting;
    std::optional<Asked> m_asked;
    std::optional<UrlRequest> m_allowed;
    Underway m_underway;
    std::uint64_t m_lastNavigationId = 0;
};

} // namespace platform
