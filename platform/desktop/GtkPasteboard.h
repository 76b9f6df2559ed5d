#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Pasteboard.h"

namespace platform {

// The general pasteboard on the desktop's clipboard (GTK's CLIPBOARD selection), where
// other programs read and write it: each type of an item is a target of that name
// carrying the bytes as they are ("content" carries the WeChat records).
//
// The clipboard holds one item: setting several offers the first one's types. Reading
// waits for the owner's answer in a nested iteration of GLib's main context (GTK's
// clipboard wait), so the main loop keeps running meanwhile. Main thread only, with GTK
// started.
class GtkPasteboard : public Pasteboard {
public:
    std::vector<Item> items() override;
    void setItems(std::vector<Item> items) override;
    std::optional<Bytes> dataForPasteboardType(const std::string& type) override;
};

} // namespace platform
