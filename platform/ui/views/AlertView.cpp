/*
 * Keeps one process-wide list of shown alerts and one visibility observer, both in function-local
 * statics. show appends an alert and tells the observer, dismiss removes it and tells the
 * observer, and clickButton dismisses before it runs the click handler. Every access to the list
 * or the observer first registers, once, a process-reset hook that empties both.
 */
#include "platform/ui/views/AlertView.h"

#include <algorithm>

#include "platform/foundation/ProcessState.h"

namespace platform {
namespace {

// Declared ahead because the reset hook below clears the observer before it is defined.
std::function<void(AlertView&, bool)>& visibilityObserver();

// The alerts shown go first, so that the observer hears of each, then the observer.
void resetsWithProcess() {
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] {
        AlertView::dismissAll();
        visibilityObserver() = nullptr;
    });
}

std::vector<std::shared_ptr<AlertView>>& shownAlerts() {
    resetsWithProcess();
    static std::vector<std::shared_ptr<AlertView>> alerts;
    return alerts;
}

std::function<void(AlertView&, bool)>& visibilityObserver() {
    resetsWithProcess();
    static std::function<void(AlertView&, bool)> observer;
    return observer;
}

} // namespace

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title)), m_message(std::move(message)), m_hasCancel(cancelButtonTitle.has_value()) {
    if (cancelButtonTitle) m_buttonTitles.push_back(std::move(*cancelButtonTitle));
    for (auto& other : otherButtonTitles) m_buttonTitles.push_back(std::move(other));
}

// The alert must be owned by a shared_ptr, as shared_from_this requires. Showing an alert that is
// already shown moves it to the end (on top) rather than listing it twice, and the observer still
// hears true.
void AlertView::show() {
    auto self = shared_from_this();
    auto& alerts = shownAlerts();
    std::erase(alerts, self);
    alerts.push_back(self);
    if (visibilityObserver()) visibilityObserver()(*this, true);
}

bool AlertView::isVisible() const {
    const auto& alerts = shownAlerts();
    return std::any_of(alerts.begin(), alerts.end(), [this](const auto& alert) { return alert.get() == this; });
}

void AlertView::dismiss() {
    auto& alerts = shownAlerts();
    auto found = std::find_if(alerts.begin(), alerts.end(), [this](const auto& alert) { return alert.get() == this; });
    // Dismissing an alert that is not shown does nothing and does not call the observer.
    if (found == alerts.end()) return;
    auto self = *found; // keeps this alive through the observer
    alerts.erase(found);
    if (visibilityObserver()) visibilityObserver()(*this, false);
}

void AlertView::clickButton(int buttonIndex) {
    // self holds the alert after dismiss drops the list's reference, so the handler runs on a live
    // alert that already reports not visible. An out-of-range index still dismisses the alert but
    // skips the handler.
    if (!isVisible()) return;
    auto self = shared_from_this();
    dismiss();
    if (m_clickHandler && buttonIndex >= 0 && buttonIndex < static_cast<int>(m_buttonTitles.size())) {
        m_clickHandler(*this, buttonIndex);
    }
}

const std::vector<std::shared_ptr<AlertView>>& AlertView::visibleAlerts() { return shownAlerts(); }

void AlertView::setVisibilityObserver(std::function<void(AlertView&, bool)> observer) {
    visibilityObserver() = std::move(observer);
}

// Each dismiss removes the last entry, so the loop ends, taking alerts away newest first.
void AlertView::dismissAll() {
    while (!shownAlerts().empty()) shownAlerts().back()->dismiss();
}

} // namespace platform
