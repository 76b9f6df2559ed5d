#include "platform/ui/controllers/Window.h"

#include <algorithm>

#include "platform/foundation/ProcessState.h"
#include "platform/ui/drawing/Screen.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/ViewControllerTransition.h"

namespace platform {

using detail::ViewControllerTransition;

Window::Window(const Rect& frame) : View(frame) {
    becomeWindow(this);
    setHidden(true);
    existing().windows.push_back(this);
}

Window::Window() : Window(Screen::main().bounds()) {}

Window::~Window() {
    auto& list = existing();
    std::erase(list.windows, this);
    if (list.key == this) list.key = nullptr;
}

// Never destroyed, like the application, so that a window let go at exit still finds it;
// forgotten with the rest of the process's state, as the application forgets it.
Window::Existing& Window::existing() {
    static auto* list = new Existing;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { *list = {}; });
    return *list;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == m_rootViewController) return;
    auto previous = std::move(m_rootViewController);
    m_rootViewController = std::move(controller);
    if (isVisible()) installRootView();
    ViewControllerTransition::replaceWithoutMotion(std::move(previous), m_rootViewController, isVisible());
}

// The root's view loads when the window is first shown, so that what start-up sets
// before (such as the web views' user agent) is in place when the screens load.
void Window::installRootView() {
    if (!m_rootViewController) return;
    const auto& view = m_rootViewController->view();
    if (view->superview() == this) return;
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    insertSubview(view, 0);
    layoutIfNeeded();
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    bool wasVisible = m_visible;
    m_visible = true;
    makeKeyWindow();
    installRootView();
    if (!wasVisible && m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(true, false);
        m_rootViewController->endAppearanceTransition();
    }
}

void Window::makeKeyWindow() { existing().key = this; }

bool Window::isKeyWindow() const { return existing().key == this; }

} // namespace platform
