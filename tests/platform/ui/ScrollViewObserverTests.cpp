/*
 * Checks that a scroll view passes each delegate callback first to its delegate and then to its
 * observers, in the order they were added. It keeps none of them alive: ending an Observation, or
 * dropping the last shared_ptr to an observer or to the delegate, stops that one hearing later
 * calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/ScrollView.h"

namespace platform {
namespace {

// Writes "<who> begin" and "<who> end" into one shared vector, so a single log shows the order
// across the delegate and both observers.
struct Recorder : ScrollViewDelegate {
    Recorder(std::vector<std::string>& log, std::string name) : calls(log), who(std::move(name)) {}
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back(who + " begin"); }
    void scrollViewDidEndDragging(ScrollView&, bool) override { calls.push_back(who + " end"); }
    std::vector<std::string>& calls;
    std::string who;
};

TEST(ScrollViewObservers, HearTheDelegatesCallsAfterItUntilTheirObservationEndsOrTheyAreGone) {
    std::vector<std::string> calls;
    auto scrollView = std::make_shared<ScrollView>(Rect{0, 0, 100, 100});
    auto delegate = std::make_shared<Recorder>(calls, "delegate");
    auto first = std::make_shared<Recorder>(calls, "first");
    auto second = std::make_shared<Recorder>(calls, "second");
    scrollView->setDelegate(delegate);
    Observation firstObservation = scrollView->addObserver(first);
    Observation secondObservation = scrollView->addObserver(second);

    scrollView->drag({0, 10});
    EXPECT_EQ(calls, (std::vector<std::string>{"delegate begin", "first begin", "second begin", "delegate end",
                                               "first end", "second end"}));

    calls.clear();
    // The two observers leave by different routes, ending the observation and releasing the
    // object, and both routes must stop their calls.
    firstObservation.end();
    second.reset(); // not kept alive by the scroll view
    scrollView->drag({0, 10});
    EXPECT_EQ(calls, (std::vector<std::string>{"delegate begin", "delegate end"}));

    calls.clear();
    delegate.reset(); // held weakly, as the observers
    scrollView->drag({0, 10});
    // With the delegate gone and no observers left, a drag produces no call at all.
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace platform
