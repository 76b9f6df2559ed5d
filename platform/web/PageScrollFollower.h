#pragma once

#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/ScrollViewDelegate.h"

namespace platform {

class WebEngine;

// Keeps a web view's scroll view and its page scrolled alike, across the engine seam:
// - the page's reports (didChangePageScroll) set the scroll view's content size and
//   offset, except while the scroll view is moved by a gesture of its own, and except that
//   a page resting at its top (or left) edge leaves a scroll view pulled past that edge
//   where it is (pull-to-refresh holds it there);
// - an offset set on the scroll view by anyone else (a screen keeping the page from
//   scrolling sideways, a gesture carrying on past the pulled edge into the page) scrolls
//   the page, as far as it goes.
// Made by the web view, which owns the scroll view and the engine and outlives it.
class PageScrollFollower : public ScrollViewDelegate {
public:
    PageScrollFollower(ScrollView& scrollView, WebEngine& engine) : m_scrollView(scrollView), m_engine(engine) {}

    void pageDidScroll(Point offset, Size contentSize);
    // Where the page stands in the scroll view's bounds: moved down (right) by as much as
    // the scroll view is pulled past the top (left) edge.
    Point pageOrigin() const;

private:
    void scrollViewDidScroll(ScrollView& scrollView) override;

    ScrollView& m_scrollView;
    WebEngine& m_engine;
    // Where the page is, as last reported or asked for.
    Point m_pageOffset;
};

} // namespace platform
