#include "platform/desktop/AlertViewCards.h"

#include <map>
#include <memory>

#include "platform/components/AlertAction.h"
#include "platform/components/AlertCard.h"
#include "platform/ui/views/AlertView.h"

namespace platform::AlertViewCards {
namespace {

// The card of each alert shown, while it is presented.
std::map<const AlertView*, std::weak_ptr<AlertCard>>& cards() {
    static auto* shown = new std::map<const AlertView*, std::weak_ptr<AlertCard>>;
    return *shown;
}

void present(AlertView& alert) {
    auto card = std::make_shared<AlertCard>(alert.title(), alert.message());
    std::weak_ptr<AlertView> weakAlert = alert.shared_from_this();
    const auto& titles = alert.buttonTitles();
    for (std::size_t index = 0; index < titles.size(); ++index) {
        auto style = static_cast<int>(index) == alert.cancelButtonIndex() ? AlertActionStyle::Cancel
                                                                          : AlertActionStyle::Default;
        card->addAction(AlertAction::make(titles[index], style, [weakAlert, index](const AlertAction&) {
            if (auto shown = weakAlert.lock(); shown && shown->isVisible()) shown->clickButton(static_cast<int>(index));
        }));
    }
    if (card->showInWindow(0, AlertBackgroundTap::Ignored)) cards()[&alert] = card;
}

void takeAway(const AlertView& alert) {
    auto found = cards().find(&alert);
    if (found == cards().end()) return;
    if (auto card = found->second.lock()) card->hide();
    cards().erase(found);
}

} // namespace

void install() {
    AlertView::setVisibilityObserver([](AlertView& alert, bool visible) {
        if (visible) {
            present(alert);
        } else {
            takeAway(alert);
        }
    });
}

} // namespace platform::AlertViewCards
