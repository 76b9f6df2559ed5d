#include "platform/ui/controllers/Application.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controllers/Storyboard.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controllers/Window.h"

namespace platform {
namespace {

double secondsSince1970Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The controller, its children and what it presents, depth first.
void forEachController(ViewController& controller, const std::function<void(ViewController&)>& visit) {
    auto keepAlive = controller.weak_from_this().lock();
    visit(controller);
    for (auto child : controller.childViewControllers()) forEachController(*child, visit);
    if (controller.parent()) return; // a presentation belongs to the top of the chain
    if (auto presented = controller.presentedViewController()) forEachController(*presented, visit);
}

} // namespace

Application& Application::shared() {
    // Never destroyed: controllers it keeps must not be torn down after the statics they use.
    static Application* application = new Application;
    [[maybe_unused]] static const bool resets = ProcessState::onReset([] { application->reset(); });
    return *application;
}

void Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Value::Dictionary& launchOptions) {
    m_delegate = std::move(delegate);
    m_state = ApplicationState::Inactive;
    if (!m_delegate) return;
    std::shared_ptr<Window> window;
    const Value* storyboardName = Bundle::main().objectForInfoDictionaryKey("UIMainStoryboardFile");
    if (storyboardName && storyboardName->string()) {
        if (auto storyboard = Storyboard::named(*storyboardName->string())) {
            window = std::make_shared<Window>();
            window->setRootViewController(storyboard->instantiateInitialViewController());
            m_delegate->setWindow(window);
        }
    }
    m_delegate->applicationDidFinishLaunchingWithOptions(*this, launchOptions);
    if (window && !window->isVisible()) window->makeKeyAndVisible();
    setApplicationState(ApplicationState::Active);
}

void Application::setApplicationState(ApplicationState state) {
    while (m_state != state) {
        auto delegate = m_delegate;
        switch (m_state) {
        case ApplicationState::Active:
            m_state = ApplicationState::Inactive;
            if (delegate) delegate->applicationWillResignActive(*this);
            break;
        case ApplicationState::Inactive:
            m_state = state;
            if (!delegate) break;
            if (state == ApplicationState::Active) {
                delegate->applicationDidBecomeActive(*this);
            } else {
                delegate->applicationDidEnterBackground(*this);
            }
            break;
        case ApplicationState::Background:
            m_state = ApplicationState::Inactive;
            if (delegate) delegate->applicationWillEnterForeground(*this);
            break;
        }
    }
}

void Application::terminate() {
    if (auto delegate = m_delegate) delegate->applicationWillTerminate(*this);
}

bool Application::openURL(const Url& url) { return m_opener ? m_opener(url) : false; }

void Application::setApplicationIconBadgeNumber(long number) {
    m_badgeNumber = number;
    if (m_badgePresenter) m_badgePresenter(number);
}

bool Application::canOpenURL(const Url& url) const { return m_canOpen ? m_canOpen(url) : false; }

void Application::scheduleLocalNotification(LocalNotification notification) {
    double delay = notification.fireDate ? notification.fireDate->secondsSince1970 - secondsSince1970Now() : 0;
    RunLoop::main().postAfter(std::max(0.0, delay), [this, notification = std::move(notification)]() {
        deliverLocalNotification(notification);
    });
}

void Application::presentLocalNotificationNow(LocalNotification notification) {
    RunLoop::main().post([this, notification = std::move(notification)]() { deliverLocalNotification(notification); });
}

void Application::deliverLocalNotification(const LocalNotification& notification) {
    if (m_state == ApplicationState::Active) {
        if (auto delegate = m_delegate) delegate->applicationDidReceiveLocalNotification(*this, notification);
    } else if (m_presenter) {
        m_presenter(notification);
    }
}

bool Application::handleOpenURL(const Url& url, const std::optional<std::string>& sourceApplication,
                                const Value& annotation) {
    auto delegate = m_delegate;
    return delegate ? delegate->applicationOpenURL(*this, url, sourceApplication, annotation) : false;
}

void Application::receiveDeviceToken(const Bytes& token) {
    if (!m_registeredForRemoteNotifications) return;
    if (auto delegate = m_delegate) delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::receiveRemoteNotification(const Value::Dictionary& payload,
                                            ApplicationDelegate::FetchCompletionHandler completion) {
    auto delegate = m_delegate;
    if (!delegate) return;
    delegate->applicationDidReceiveRemoteNotificationFetchCompletionHandler(*this, payload, std::move(completion));
}

void Application::receiveMemoryWarning() {
    if (auto delegate = m_delegate) delegate->applicationDidReceiveMemoryWarning(*this);
    auto shown = windows();
    for (Window* window : shown) {
        if (auto root = window->rootViewController()) {
            forEachController(*root, [](ViewController& controller) { controller.didReceiveMemoryWarning(); });
        }
    }
}

void Application::reset() {
    m_delegate.reset();
    m_state = ApplicationState::Active;
    Window::existing() = {};
    m_opener = nullptr;
    m_canOpen = nullptr;
    m_presenter = nullptr;
    m_badgePresenter = nullptr;
    m_badgeNumber = 0;
    m_notificationTypes = UserNotificationType::None;
    m_registeredForRemoteNotifications = false;
}

Window* Application::keyWindow() const { return Window::existing().key; }

const std::vector<Window*>& Application::windows() const { return Window::existing().windows; }

} // namespace platform
