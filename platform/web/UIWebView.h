#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/UrlRequest.h"
#include "platform/web/UIWebViewDelegate.h"
#include "platform/web/WebEngineView.h"

namespace platform {

// The older engine kind: one delegate, synchronous script evaluation, and the request
// of the page instead of its address. Made with std::make_shared. Its engines share the
// backend's shared context (one cookie jar for all of them).
//
// A page's request for a new window loads in this view (asked of the delegate once).
class UIWebView : public WebEngineView {
public:
    explicit UIWebView(const Rect& frame = {});
    ~UIWebView() override;

    // Not owned.
    std::shared_ptr<UIWebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadRequest(const UrlRequest& request) { engine().load(request); }
    // The main frame's request being loaded, else the one of the page shown; none before
    // the first load.
    std::optional<UrlRequest> request() const { return engine().currentRequest(); }

    // Runs the script in the page shown and returns its result as text (String() of it;
    // "" when the script threw or gave nothing).
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    // While the delegate is asked whether to load a request: the whole action (its frame,
    // which the request alone does not tell). None at other times.
    const NavigationAction* actionBeingDecided() const { return m_actionBeingDecided; }

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }

protected:
    bool decidePolicy(const NavigationAction& action) override;
    void createWindow(const NavigationAction& action) override;
    void didStartProvisionalNavigation(const Navigation& navigation) override;
    void didFinishNavigation(const Navigation& navigation) override;
    void didFailProvisionalNavigation(const Navigation& navigation, const Error& error) override;
    void didFailNavigation(const Navigation& navigation, const Error& error) override;

private:
    template <typename Event>
    void tellDelegate(Event&& event);

    std::weak_ptr<UIWebViewDelegate> m_delegate;
    bool m_scalesPageToFit = false;
    const NavigationAction* m_actionBeingDecided = nullptr;
    // A new-window request the delegate already allowed, loading here without a second question.
    std::optional<std::string> m_allowedNewWindowAddress;
};

} // namespace platform
