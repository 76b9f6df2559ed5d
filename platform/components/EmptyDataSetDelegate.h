#pragma once

namespace platform {

class ScrollView;

// Decides when and how a scroll view's empty-state placeholder is shown. The defaults:
// shown whenever there is a source, taking touches, the scroll view not scrolling.
class EmptyDataSetDelegate {
public:
    virtual ~EmptyDataSetDelegate() = default;
    virtual bool emptyDataSetShouldDisplay(ScrollView&) { return true; }
    virtual bool emptyDataSetShouldAllowTouch(ScrollView&) { return true; }
    virtual bool emptyDataSetShouldAllowScroll(ScrollView&) { return false; }
    // A tap on the shown placeholder (when it takes touches).
    virtual void emptyDataSetDidTapView(ScrollView&) {}
};

} // namespace platform
