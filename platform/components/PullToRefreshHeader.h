#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/components/PullToRefreshState.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"

namespace platform {

// The standard pull-to-refresh header: a strip above a scroll view's content with an
// arrow, an activity indicator, a state line and a last-update line. Added to a scroll
// view (addSubview) it follows that scroll view's drags: pulled more than its height
// below the top it turns to Pulling, and a release there starts refreshing. Refreshing
// keeps the header in view (the top content inset grows by its height) until endRefreshing.
//
// The time of the last finished refresh is kept in the standard user defaults under
// the key given to setLastUpdatedTimeKey(), so it outlives the header and the process.
class PullToRefreshHeader : public View, private ScrollViewDelegate {
public:
    using Action = std::function<void()>;
    // What time it is, for the last-update line (tests set their own).
    using Clock = std::function<Date()>;

    static constexpr double height = 54;
    // The header moving in or out of view when refreshing begins or ends.
    static constexpr double insetAnimationDuration = 0.25;
    static constexpr const char* defaultLastUpdatedTimeKey = "PullToRefreshHeaderLastUpdatedTime";

    // `action` runs each time refreshing begins, once the header has moved into view.
    explicit PullToRefreshHeader(Action action = {});

    // The header on `scrollView`, if it has one.
    static std::shared_ptr<PullToRefreshHeader> of(const ScrollView& scrollView);

    void setAction(Action action) { m_action = std::move(action); }
    PullToRefreshState state() const { return m_state; }
    bool isRefreshing() const { return m_state == PullToRefreshState::Refreshing; }
    // Shows the header and runs the action after insetAnimationDuration. Does nothing
    // while refreshing.
    void beginRefreshing();
    // Records the time of this refresh and lets the header go out of view over
    // insetAnimationDuration. Does nothing unless refreshing.
    void endRefreshing();

    void setLastUpdatedTimeKey(std::string key);
    std::optional<Date> lastUpdatedTime() const;
    // No clock: the system's.
    void setClock(Clock clock);
    static Date systemNow();

    Label& stateLabel() const { return *m_stateLabel; }
    Label& lastUpdatedTimeLabel() const { return *m_lastUpdatedTimeLabel; }
    ImageView& arrowView() const { return *m_arrowView; }
    ActivityIndicatorView& activityIndicator() const { return *m_activityIndicator; }

protected:
    void willMoveToSuperview(View* newSuperview) override;
    void didMoveToSuperview() override;
    void layoutSubviews() override;

private:
    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;

    ScrollView* scrollView() const;
    Date now() const;
    void startRefreshing(bool releasedByUser);
    void setState(PullToRefreshState state);
    void showLastUpdatedTime();
    void moveContentTo(ScrollView& scrollView, double offsetY);

    Action m_action;
    Clock m_clock;
    PullToRefreshState m_state = PullToRefreshState::Idle;
    std::string m_lastUpdatedTimeKey = defaultLastUpdatedTimeKey;
    // Where the content goes once the scroll view's own motion has ended.
    std::optional<double> m_deferredOffsetY;
    std::shared_ptr<ImageView> m_arrowView;
    std::shared_ptr<ActivityIndicatorView> m_activityIndicator;
    std::shared_ptr<Label> m_stateLabel;
    std::shared_ptr<Label> m_lastUpdatedTimeLabel;
    // Following the scroll view it is a subview of.
    Observation m_scrolling;
};

} // namespace platform
