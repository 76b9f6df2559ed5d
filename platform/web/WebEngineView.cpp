#include "platform/web/WebEngineView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Window.h"
#include "platform/web/PageScrollFollower.h"
#include "platform/web/WebEngineContext.h"

namespace platform {

WebEngineView::WebEngineView(const Rect& frame, std::shared_ptr<WebEngineContext> context)
    : View(frame), m_engine(context->makeEngine()), m_scrollView(std::make_shared<ScrollView>(bounds())) {
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // A page shorter than its view still follows a drag down, as the platform's does (a
    // pull to refresh on a short page).
    m_scrollView->setAlwaysBounceVertical(true);
    addSubview(m_scrollView);
    m_pageScroll = std::make_shared<PageScrollFollower>(*m_scrollView, *m_engine);
    m_pageScrollObservation = m_scrollView->addObserver(m_pageScroll);
    m_engine->setCustomUserAgent(UserDefaults::standard().stringForKey(userAgentDefaultsKey));
    m_engine->setClient(this);
}

WebEngineView::~WebEngineView() {
    // The engine may outlive the view for a moment (a step in progress); it must not call back.
    m_engine->setClient(nullptr);
    m_engine->setPlacement(WebEngine::PlacementKey(), WebViewPlacement());
}

void WebEngineView::didChangePageScroll(Point offset, Size contentSize) {
    m_pageScroll->pageDidScroll(offset, contentSize);
}

WebViewPlacement WebEngineView::placement() const {
    WebViewPlacement placement;
    Point origin = m_pageScroll->pageOrigin();
    placement.frameInWindow = convertRectToView(bounds(), nullptr);
    placement.pageFrame = convertRectToView(bounds().offsetBy(origin.x, origin.y), nullptr);
    placement.showsVerticalScrollIndicator = m_scrollView->showsVerticalScrollIndicator();
    placement.showsHorizontalScrollIndicator = m_scrollView->showsHorizontalScrollIndicator();
    Window* shownIn = window();
    if (!shownIn) return placement;
    Rect visible = placement.pageFrame.intersection(placement.frameInWindow);
    for (const View* each = this; each; each = each->superview()) {
        if (each->isHidden() || each->alpha() <= 0) return placement;
        placement.alpha *= each->alpha();
        if (each != this && each->clipsToBounds()) visible = visible.intersection(each->convertRectToView(each->bounds(), nullptr));
    }
    placement.visibleFrame = visible.intersection(shownIn->bounds());
    placement.visible = !placement.visibleFrame.isEmpty();
    return placement;
}

} // namespace platform
