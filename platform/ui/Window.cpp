#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewControllerTransition.h"

namespace platform {

using detail::ViewControllerTransition;

Window::Window(const Rect& frame) : View(frame) {
    becomeWindow(this);
    setHidden(true);
    Application::shared().windowWasMade(this);
}

Window::Window() : Window(Screen::main().bounds()) {}

Window::~Window() { Application::shared().windowWillGo(this); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == m_rootViewController) return;
    auto previous = std::move(m_rootViewController);
    m_rootViewController = std::move(controller);
    std::shared_ptr<View> previousView = previous && previous->isViewLoaded() ? previous->view() : nullptr;
    if (m_rootViewController) {
        const auto& view = m_rootViewController->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        insertSubview(view, 0);
    }
    ViewControllerTransition::run({
        .disappearing = previous,
        .appearing = m_rootViewController,
        .animated = false,
        .notifiesAppearance = isVisible(),
        .didOrder = ViewControllerTransition::DidOrder::DisappearingFirst,
        .moveViews = {},
        .removeViews =
            [previousView]() {
                if (previousView) previousView->removeFromSuperview();
            },
        .completion = {},
    });
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    bool wasVisible = m_visible;
    m_visible = true;
    makeKeyWindow();
    if (!wasVisible && m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(true, false);
        m_rootViewController->endAppearanceTransition();
    }
}

void Window::makeKeyWindow() { Application::shared().windowBecameKey(this); }

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

} // namespace platform
