/*
 * Provides the test fixture the sheet tests share. Before each test it builds a key window the
 * size of the main screen with a plain root controller. It also makes items titled "item i" whose
 * handlers append their titles to `tapped`, so that tests can check which items ran and in what
 * order.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/Window.h"
#include "platform/ui/drawing/Screen.h"
#include "social/QSActionSheet.h"

namespace parvela::test {

// A key window of the main screen's size (375 × 667 unless a test configures another)
// showing a plain root controller, and items that record their taps.
class ActionSheetTest : public ::testing::Test {
protected:
    void SetUp() override { makeWindow(); }

    // Can be called again after a test reconfigures the screen. It replaces both the window and
    // the root controller with new ones sized to the current bounds.
    void makeWindow() {
        window = std::make_shared<platform::Window>(platform::Screen::main().bounds());
        root = platform::ViewController::make<platform::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    QSActionSheet::Items makeItems(int count) {
        QSActionSheet::Items items;
        for (int i = 0; i < count; ++i) {
            // Items have no image. The handler captures the fixture through `this`, so it only
            // runs correctly while the fixture lives.
            items.push_back(QSActionSheetItem::itemWithImage(
                nullptr, "item " + std::to_string(i),
                [this](const std::shared_ptr<QSActionSheetItem>& item) { tapped.push_back(*item->title()); }));
        }
        return items;
    }

    // Shows the sheet without advancing time, so the panel has not yet moved on screen when this
    // returns.
    std::shared_ptr<QSActionSheet> showSheet(int itemCount) {
        auto sheet = QSActionSheet::actionSheetWithTitle("Share to", makeItems(itemCount), "Cancel");
        sheet->show();
        return sheet;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
    std::vector<std::string> tapped;
};

} // namespace parvela::test
