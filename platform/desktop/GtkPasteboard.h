#pragma once

#include <chrono>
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
// waits for the owner's answer in a nested iteration of GLib's main context, so the main
// loop keeps running meanwhile, and for `answerWait` at most: an owner that does not
// answer by then (one that hangs) counts as no answer, and what it holds as missing.
// Main thread only, with GTK started.
class GtkPasteboard : public Pasteboard {
public:
    // Owners answer within milliseconds; the bound only ends the wait on one that never does.
    static constexpr std::chrono::milliseconds defaultAnswerWait{2000};

    explicit GtkPasteboard(std::chrono::milliseconds answerWait = defaultAnswerWait) : m_answerWait(answerWait) {}

    std::vector<Item> items() override;
    void setItems(std::vector<Item> items) override;
    std::optional<Bytes> dataForPasteboardType(const std::string& type) override;

private:
    std::chrono::milliseconds m_answerWait;
};

} // namespace platform
