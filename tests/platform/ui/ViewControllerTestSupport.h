#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/Application.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/Window.h"

namespace platform::test {

using Events = std::vector<std::string>;

// A controller that writes each lifecycle call it hears into a shared list, as
// "<name> <hook>" with " animated" for animated appearance calls.
class RecordingController : public ViewController {
public:
    RecordingController(std::string name, std::shared_ptr<Events> events)
        : m_name(std::move(name)), m_events(std::move(events)) {}

    const std::string& name() const { return m_name; }

protected:
    void viewDidLoad() override { record("viewDidLoad"); }
    void viewWillAppear(bool animated) override { record("viewWillAppear", animated); }
    void viewDidAppear(bool animated) override { record("viewDidAppear", animated); }
    void viewWillDisappear(bool animated) override { record("viewWillDisappear", animated); }
    void viewDidDisappear(bool animated) override { record("viewDidDisappear", animated); }
    void willDeallocate() override { record("willDeallocate"); }
    void didReceiveMemoryWarning() override { record("didReceiveMemoryWarning"); }

    void record(const std::string& hook, bool animated = false) {
        m_events->push_back(m_name + " " + hook + (animated ? " animated" : ""));
    }

private:
    std::string m_name;
    std::shared_ptr<Events> m_events;
};

// A fresh application and main screen, and helpers that record lifecycle calls.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::shared().reset();
        Screen::main().reset();
    }
    void TearDown() override { Application::shared().reset(); }

    std::shared_ptr<RecordingController> recorder(const std::string& name) {
        return ViewController::make<RecordingController>(name, events);
    }
    // Shows `root` in a new key window and forgets the calls that took.
    std::shared_ptr<Window> showInWindow(const std::shared_ptr<ViewController>& root) {
        auto window = std::make_shared<Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        events->clear();
        return window;
    }
    // The calls recorded since the last look, which are then forgotten.
    Events takeEvents() {
        Events taken = std::move(*events);
        events->clear();
        return taken;
    }

    std::shared_ptr<Events> events = std::make_shared<Events>();
};

} // namespace platform::test
