#include "platform/foundation/Pasteboard.h"

#include "platform/foundation/ProcessState.h"

namespace platform {
namespace {

std::shared_ptr<Pasteboard>& installedGeneral() {
    static std::shared_ptr<Pasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { Pasteboard::installGeneral(nullptr); });
    return pasteboard;
}

} // namespace

std::optional<Bytes> Pasteboard::dataForPasteboardType(const std::string& type) {
    for (const Item& item : items()) {
        if (const auto found = item.find(type); found != item.end()) return found->second;
    }
    return std::nullopt;
}

void Pasteboard::setData(Bytes data, const std::string& type) { setItems({Item{{type, std::move(data)}}}); }

Pasteboard& Pasteboard::general() { return *installedGeneral(); }

void Pasteboard::installGeneral(std::shared_ptr<Pasteboard> pasteboard) {
    installedGeneral() = pasteboard ? std::move(pasteboard) : std::make_shared<InMemoryPasteboard>();
}

} // namespace platform
