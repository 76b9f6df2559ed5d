#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::Observation;

TEST(NotificationCenter, ObserversRunSynchronouslyInRegistrationOrderForTheirNameAndSender) {
    auto& center = NotificationCenter::defaultCenter();
    int b = 0;
    std::string order;
    std::vector<Observation> observations;
    observations.push_back(center.addObserver("loginSuccess", [&](const Notification&) { order += "1"; }));
    observations.push_back(center.addObserver("loginSuccess", [&](const Notification&) { order += "2"; }, &b));
    observations.push_back(center.addObserver("other", [&](const Notification&) { order += "x"; }));
    observations.push_back(
        center.addObserver("loginSuccess", [&](const Notification& n) { order += n.userInfo.isNull() ? "3" : "4"; }));

    center.post("loginSuccess");
    EXPECT_EQ(order, "13");
    order.clear();
    center.post("loginSuccess", &b, platform::Value("info"));
    EXPECT_EQ(order, "124");
}

TEST(NotificationCenter, EndingDuringAPostIsSafeAndTakesEffectAtOnce) {
    auto& center = NotificationCenter::defaultCenter();
    std::string order;
    Observation first, second, third;
    first = center.addObserver("n", [&](const Notification&) {
        order += "1";
        first.end(); // itself, while its handler runs
        second = {};
        third = center.addObserver("n", [&](const Notification&) { order += "3"; });
    });
    second = center.addObserver("n", [&](const Notification&) { order += "2"; });
    center.post("n");
    EXPECT_EQ(order, "1");
    center.post("n");
    EXPECT_EQ(order, "13");
}

TEST(NotificationCenter, ARegistrationLastsAsLongAsItsObservationWhereverItIsMoved) {
    NotificationCenter center;
    int heard = 0;
    std::optional<Observation> kept;
    {
        Observation made = center.addObserver("n", [&](const Notification&) { ++heard; });
        kept.emplace(std::move(made));
    } // the moved-from object ends nothing
    center.post("n");
    EXPECT_EQ(heard, 1);

    Observation replaced = center.addObserver("n", [&](const Notification&) { heard += 10; });
    replaced = std::move(*kept); // assigning ends the registration held before
    center.post("n");
    EXPECT_EQ(heard, 2);

    kept.reset();
    EXPECT_TRUE(replaced.isActive());
    replaced.end();
    EXPECT_FALSE(replaced.isActive());
    center.post("n");
    EXPECT_EQ(heard, 2);
}

TEST(NotificationCenter, AnObservationMayOutliveTheCentre) {
    std::optional<NotificationCenter> center{std::in_place};
    Observation observation = center->addObserver("n", [](const Notification&) {});
    center.reset();
    observation.end(); // nothing left to end
    EXPECT_FALSE(observation.isActive());
}
