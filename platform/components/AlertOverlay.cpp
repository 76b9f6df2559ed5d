#include "platform/components/AlertOverlay.h"

#include <algorithm>

#include "platform/ui/motion/TapGestureRecognizer.h"

namespace platform {

AlertOverlay::AlertOverlay(std::shared_ptr<View> card, AlertBackgroundTap backgroundTap)
    : m_card(std::move(card)), m_dimmingView(std::make_shared<View>()), m_backgroundTap(backgroundTap) {
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    setAccessibilityViewIsModal(true);
    m_dimmingView->setBackgroundColor(Color::black().withAlpha(dimmingAlpha));
    m_dimmingView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Taps on the card between its buttons end here, not in a recognizer behind the alert.
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([](GestureRecognizer&) {}));
    addSubview(m_dimmingView);
    addSubview(m_card);
}

void AlertOverlay::present(View& window, double topOffset) {
    setFrame(window.bounds());
    m_dimmingView->setFrame(bounds());
    std::weak_ptr<AlertOverlay> weakSelf = sharedSelf();
    m_dimmingView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer&) {
        auto self = weakSelf.lock();
        if (self && self->m_backgroundTap == AlertBackgroundTap::Dismisses) self->dismiss();
    }));
    placeCard(topOffset);
    setAlpha(0);
    m_card->setTransform(AffineTransform::scale(hiddenScale, hiddenScale));
    window.addSubview(shared_from_this());
    View::animate(animationDuration, [this] {
        setAlpha(1);
        m_card->setTransform(AffineTransform::identity());
    });
}

std::shared_ptr<AlertOverlay> AlertOverlay::sharedSelf() {
    return std::static_pointer_cast<AlertOverlay>(shared_from_this());
}

void AlertOverlay::placeCard(double topOffset) {
    m_card->setTransform(AffineTransform::identity());
    m_topOffset = topOffset;
    m_cardHeight = m_card->bounds().height();
    if (m_cardHeight <= 0) m_cardHeight = m_card->sizeThatFits({m_card->bounds().width(), 0}).height;
    fitCard();
    m_card->layoutIfNeeded();
}

// Its buttons stay in the window: the text scrolls in a card no taller than the window.
// Placed through bounds and centre, which a running scale animation does not change.
void AlertOverlay::fitCard() {
    double width = m_card->bounds().width();
    double height = std::min(m_cardHeight, bounds().height());
    double x = (bounds().width() - width) / 2;
    double y = m_topOffset > 0 ? std::min(m_topOffset, bounds().height() - height) : (bounds().height() - height) / 2;
    m_card->setBounds({m_card->bounds().origin, {width, height}});
    m_card->setCenter({x + width / 2, y + height / 2});
}

// A window that changes size fits the card again, the same way as when it was shown.
void AlertOverlay::layoutSubviews() {
    if (m_cardHeight > 0) fitCard();
}

void AlertOverlay::dismiss() {
    if (m_dismissing) return;
    m_dismissing = true;
    View::animate(
        animationDuration,
        [this] {
            setAlpha(0);
            m_card->setTransform(AffineTransform::scale(hiddenScale, hiddenScale));
        },
        [self = sharedSelf()](bool) {
            // The card leaves the overlay too, so that it can be shown again.
            self->removeFromSuperview();
            self->m_card->removeFromSuperview();
        });
}

} // namespace platform
