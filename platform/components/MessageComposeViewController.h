#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controllers/ViewController.h"

namespace platform {

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewController;

// Learns how composing a text message ended.
class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewController(MessageComposeViewController& controller,
                                              MessageComposeResult result) = 0;
};

// The text-message composer: a screen that sends a text message. Whether the platform
// offers one at all is a run-time question, as on the phone; the desktop offers none, so
// no composer kind is registered unless a test registers one.
class MessageComposeViewController : public ViewController {
public:
    // Whether a composer kind is registered, and whether it can send text now.
    static bool isAvailable();
    static bool canSendText();
    // A new composer of the registered kind; nullptr when there is none.
    static std::shared_ptr<MessageComposeViewController> makeComposer();

    // Registers the composer kind T (a subclass with a static canSendText()); `unregister`
    // forgets it again.
    template <typename T>
    static void registerKind() {
        registerFactory([] { return ViewController::make<T>(); }, [] { return T::canSendText(); });
    }
    static void unregister() { registerFactory({}, {}); }

    const std::string& body() const { return m_body; }
    void setBody(std::string body) { m_body = std::move(body); }
    // Held weakly.
    void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // The composer's own screen calls this when the user has sent or cancelled.
    void finish(MessageComposeResult result);

private:
    static void registerFactory(std::function<std::shared_ptr<MessageComposeViewController>()> make,
                                std::function<bool()> canSendText);
    std::string m_body;
    std::weak_ptr<MessageComposeViewControllerDelegate> m_delegate;
};

} // namespace platform
