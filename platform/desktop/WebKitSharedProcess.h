#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <vector>

namespace platform {

// The one web process that the web views of a context share (their views are related to
// one another): which views it has, the order their first loads go in, and its end when it
// stops answering. Its context makes it and hands it to every engine it makes.
class WebKitSharedProcess {
    class ProcessProbe;

public:
    explicit WebKitSharedProcess(WebKitWebContext* webContext) : m_webContext(webContext) {}

    // The context's pool, which the first view is made in.
    WebKitWebContext* webContext() const { return m_webContext; }

    // The views of this context's engines, which a new view is made related to. Engines
    // add their view when made and remove it before it goes.
    WebKitWebView* relatedView() const { return m_views.empty() ? nullptr : m_views.front(); }
    void addView(WebKitWebView* view) { m_views.push_back(view); }
    void removeView(WebKitWebView* view) {
        std::erase(m_views, view);
        loadEndedUnstarted(view);
    }

    // A view went while a script of its page still ran, which may be stuck and would hold
    // the shared web process: a trivial script is put to another view, and when it is not
    // answered within the bound the web process is ended (its pages come back).
    void checkWebProcessAnswers(double bound);

    // Until a page of the shared web process has started loading, the views' loads go one
    // at a time: WebKitGTK at times starts none of them, nor any later one, when related
    // views make their first loads together. The view may load now, or `resume` runs (on a
    // later turn) when it may try again.
    bool admitsLoad(WebKitWebView* view, std::function<void()> resume);
    // A load of the view started (the shared web process runs), or it ended before.
    void loadStarted();
    void loadEndedUnstarted(WebKitWebView* view);
    // The shared web process ended: the next one starts with one load at a time too.
    void webProcessEnded();
    // Whether a page of the shared web process has started loading.
    bool processStarted() const { return m_processStarted; }

private:
    void resumeWaitingLoads();

    WebKitWebContext* m_webContext; // owned by the context, which outlives this
    std::vector<WebKitWebView*> m_views;
    bool m_processStarted = false;
    // The view whose load is to start the shared web process, and the loads waiting on it.
    WebKitWebView* m_opening = nullptr;
    std::vector<std::function<void()>> m_waitingLoads;
};

} // namespace platform
