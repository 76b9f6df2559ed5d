#include "platform/components/MessageComposeViewController.h"

#include "platform/foundation/ProcessState.h"

namespace platform {
namespace {

struct RegisteredKind {
    std::function<std::shared_ptr<MessageComposeViewController>()> make;
    std::function<bool()> canSendText;
};

RegisteredKind& registeredKind() {
    static RegisteredKind kind;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { MessageComposeViewController::unregister(); });
    return kind;
}

} // namespace

bool MessageComposeViewController::isAvailable() { return static_cast<bool>(registeredKind().make); }

bool MessageComposeViewController::canSendText() {
    const auto& kind = registeredKind();
    return kind.make && kind.canSendText && kind.canSendText();
}

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::makeComposer() {
    const auto& kind = registeredKind();
    return kind.make ? kind.make() : nullptr;
}

void MessageComposeViewController::registerFactory(std::function<std::shared_ptr<MessageComposeViewController>()> make,
                                                   std::function<bool()> canSendText) {
    registeredKind() = RegisteredKind{std::move(make), std::move(canSendText)};
}

void MessageComposeViewController::finish(MessageComposeResult result) {
    if (auto delegate = m_delegate.lock()) delegate->messageComposeViewController(*this, result);
}

} // namespace platform
