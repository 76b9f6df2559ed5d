#pragma once

#include <memory>

#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineClient.h"
#include "platform/web/WebViewPlacement.h"

namespace platform {

class PageScrollFollower;
class WebEngineContext;

// What both web engine kinds are: a view over one engine, with a scroll view filling it
// that follows the page's scrolling (PageScrollFollower), sending the user agent
// registered under the defaults key "UserAgent" (read when the view is made; the
// engine's default without one).
class WebEngineView : public View, protected WebEngineClient {
public:
    static constexpr const char* userAgentDefaultsKey = "UserAgent";

    ~WebEngineView() override;

    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    WebEngine& engine() const { return *m_engine; }
    // What both kinds do alike (see WebEngine).
    void goBack() { m_engine->goBack(); }
    bool canGoBack() const { return m_engine->canGoBack(); }
    void reload() { m_engine->reload(); }
    void stopLoading() { m_engine->stopLoading(); }
    bool isLoading() const { return m_engine->isLoading(); }

    // Where the view and its page stand in the window now, as the tree is laid out. The
    // desktop window reads it after every turn of the run loop and gives it to the engine
    // (WebEngine::setPlacement).
    WebViewPlacement placement() const;

protected:
    WebEngineView(const Rect& frame, std::shared_ptr<WebEngineContext> context);

    void didChangePageScroll(Point offset, Size contentSize) override;

private:
    std::shared_ptr<WebEngine> m_engine;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<PageScrollFollower> m_pageScroll;
    Observation m_pageScrollObservation;
};

} // namespace platform
