#pragma once

#include <memory>

#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineClient.h"

namespace platform {

class WebEngineContext;

// What both web engine kinds are: a view over one engine, with a scroll view filling it,
// sending the user agent registered under the defaults key "UserAgent" (read when the
// view is made; the engine's default without one), and telling the engine where it
// stands so that a desktop backend puts its widget there.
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

    // Tells the engine where the view stands now. Runs by itself when the view moves to
    // another window or superview or changes size; call it after moving an ancestor.
    void updatePlacement();

protected:
    WebEngineView(const Rect& frame, std::shared_ptr<WebEngineContext> context);

    void didMoveToWindow() override { updatePlacement(); }
    void didMoveToSuperview() override { updatePlacement(); }
    void boundsDidChange(const Rect& oldBounds) override;

private:
    std::shared_ptr<WebEngine> m_engine;
    std::shared_ptr<ScrollView> m_scrollView;
};

} // namespace platform
