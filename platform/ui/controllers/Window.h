#pragma once

#include <memory>
#include <vector>

#include "platform/ui/views/View.h"

namespace platform {

class ViewController;

// The root of a view tree on the screen: shows its root controller's view, with the views
// of presented controllers on top. Windows start hidden; makeKeyAndVisible shows one and
// makes it the application's key window.
class Window : public View {
public:
    explicit Window(const Rect& frame);
    // The main screen's bounds.
    Window();
    ~Window() override;

    const std::shared_ptr<ViewController>& rootViewController() const { return m_rootViewController; }
    // On a visible window the controller's view takes the old root's place (the old root
    // disappears, the new one appears); otherwise its view waits for makeKeyAndVisible.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Shown at least once by makeKeyAndVisible (and not hidden since).
    bool isVisible() const { return m_visible && !isHidden(); }

private:
    friend class Application;
    // The windows that exist, in the order made, and the key one among them: the
    // application's lists. Not owned: a window leaves when destroyed.
    struct Existing {
        std::vector<Window*> windows;
        Window* key = nullptr;
    };
    static Existing& existing();

    void installRootView();

    std::shared_ptr<ViewController> m_rootViewController;
    bool m_visible = false;
};

} // namespace platform
