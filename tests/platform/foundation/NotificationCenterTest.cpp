#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, ObserversRunSynchronouslyInRegistrationOrderForTheirNameAndSender) {
    auto& center = NotificationCenter::defaultCenter();
    int a = 0, b = 0;
    std::string order;
    center.addObserver(&a, "loginSuccess", [&](const Notification&) { order += "1"; });
    center.addObserver(&b, "loginSuccess", [&](const Notification&) { order += "2"; }, &b);
    center.addObserver(&b, "other", [&](const Notification&) { order += "x"; });
    center.addObserver(&a, "loginSuccess", [&](const Notification& n) { order += n.userInfo.isNull() ? "3" : "4"; });

    center.post("loginSuccess");
    EXPECT_EQ(order, "13");
    order.clear();
    center.post("loginSuccess", &b, platform::Value("info"));
    EXPECT_EQ(order, "124");
}

TEST(NotificationCenter, RemovingDuringAPostIsSafeAndTakesEffectAtOnce) {
    auto& center = NotificationCenter::defaultCenter();
    int first = 0, second = 0, third = 0;
    std::string order;
    center.addObserver(&first, "n", [&](const Notification&) {
        order += "1";
        center.removeObserver(&first); // itself
        center.removeObserver(&second, "n");
        center.addObserver(&third, "n", [&](const Notification&) { order += "3"; });
    });
    center.addObserver(&second, "n", [&](const Notification&) { order += "2"; });
    center.post("n");
    EXPECT_EQ(order, "1");
    center.post("n");
    EXPECT_EQ(order, "13");
}
