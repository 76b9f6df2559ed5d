#include "platform/web/WebEngineView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/web/WebEngineContext.h"

namespace platform {

namespace {

bool isShown(const View& view) {
    if (!view.window()) return false;
    for (const View* each = &view; each; each = each->superview()) {
        if (each->isHidden() || each->alpha() < 0.01) return false;
    }
    return true;
}

} // namespace

WebEngineView::WebEngineView(const Rect& frame, std::shared_ptr<WebEngineContext> context)
    : View(frame), m_engine(context->makeEngine()), m_scrollView(std::make_shared<ScrollView>(bounds())) {
    m_scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_scrollView);
    m_engine->setCustomUserAgent(UserDefaults::standard().stringForKey(userAgentDefaultsKey));
    m_engine->setClient(this);
    updatePlacement();
}

WebEngineView::~WebEngineView() {
    // The engine may outlive the view for a moment (a step in progress); it must not call back.
    m_engine->setClient(nullptr);
    m_engine->setPlacement({});
}

void WebEngineView::boundsDidChange(const Rect& oldBounds) {
    View::boundsDidChange(oldBounds);
    if (bounds().size != oldBounds.size) updatePlacement();
}

void WebEngineView::updatePlacement() {
    WebViewPlacement placement;
    placement.view = this;
    placement.window = window();
    placement.frameInWindow = convertRectToView(bounds(), nullptr);
    placement.visible = isShown(*this);
    m_engine->setPlacement(placement);
}

} // namespace platform
