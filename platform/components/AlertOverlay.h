#pragma once

#include <memory>

#include "platform/ui/views/View.h"

namespace platform {

// Whether a tap on the dimmed area around a shown card closes it.
enum class AlertBackgroundTap { Ignored, Dismisses };

// The full-window layer an alert card stands on: a dimmed background under the card.
// The overlay fades as a whole, so the card fades with the dimming. It takes every tap
// while it is there, so nothing behind the alert reacts; a tap on the dimmed area closes
// the card only where the background-tap switch is on.
class AlertOverlay : public View {
public:
    static constexpr double animationDuration = 0.3;
    static constexpr double hiddenScale = 0.1;
    static constexpr double dimmingAlpha = 0.4;

    AlertOverlay(std::shared_ptr<View> card, AlertBackgroundTap backgroundTap);

    const std::shared_ptr<View>& card() const { return m_card; }
    View& dimmingView() const { return *m_dimmingView; }
    AlertBackgroundTap backgroundTap() const { return m_backgroundTap; }
    bool isDismissing() const { return m_dismissing; }

    // Covers `window`, places the card and animates both in.
    void present(View& window, double topOffset);
    // Animates both out, then leaves the window. A second call does nothing.
    void dismiss();

    // Escape, which reaches the modal overlay, is the card's to take.
    bool accessibilityPerformEscape() override { return m_card->accessibilityPerformEscape(); }

    void layoutSubviews() override;

private:
    void placeCard(double topOffset);
    void fitCard();
    std::shared_ptr<AlertOverlay> sharedSelf();

    std::shared_ptr<View> m_card;
    std::shared_ptr<View> m_dimmingView;
    AlertBackgroundTap m_backgroundTap;
    bool m_dismissing = false;
    double m_topOffset = 0;
    double m_cardHeight = 0; // before the window's height caps it
};

} // namespace platform
