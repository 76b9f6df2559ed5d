#include "platform/desktop/DesktopApplication.h"

#include <gtk/gtk.h>
#include <glib-unix.h>
#include <pthread.h>

#include <csignal>
#include <iostream>
#include <utility>

#include "platform/components/PushDelivery.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/GLibRunLoopDriver.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ApplicationMain.h"

namespace platform {
namespace {

DesktopApplication* g_current = nullptr;

} // namespace

DesktopApplication::DesktopApplication(std::optional<std::string> applicationID) {
    std::string id = applicationID.value_or(Bundle::main().bundleIdentifier().value_or("com.parvela.Parvela"));
    m_application = GObjectRef<GtkApplication>::adopt(gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
    g_signal_connect_swapped(m_application.get(), "command-line", G_CALLBACK(onCommandLine), this);
    // Windows that join keep the application running; until the first does, a hold does.
    g_signal_connect_swapped(m_application.get(), "window-added", G_CALLBACK(onWindowAdded), this);
}

DesktopApplication::~DesktopApplication() = default;

DesktopApplication* DesktopApplication::current() { return g_current; }

void DesktopApplication::installAsHost() {
    setApplicationHost([](int argc, char** argv, const std::function<void(const Value::Dictionary&)>& launch) {
        DesktopApplication application;
        return application.run(argc, argv, [&launch] { launch({}); });
    });
}

int DesktopApplication::run(int argc, char** argv, Launch launch) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto request = StartRequest::read(arguments);
    if (!request) {
        std::cerr << (argc > 0 ? argv[0] : "parvela") << ": " << request.error().localizedDescription << "\n";
        return 2;
    }
    if (request->help || request->version) {
        std::cout << (request->help ? StartRequest::usageText() : StartRequest::versionText());
        return 0;
    }
    // What goes over to the running instance (or to this one): checked requests only.
    std::vector<std::string> forwarded{argc > 0 ? argv[0] : "parvela"};
    for (auto& argument : request->forwardedArguments()) forwarded.push_back(std::move(argument));
    std::vector<char*> forwardedArgv;
    for (auto& argument : forwarded) forwardedArgv.push_back(argument.data());
    forwardedArgv.push_back(nullptr);

    m_launch = std::move(launch);
    g_current = this;
    auto quit = +[](gpointer application) -> gboolean {
        g_application_quit(G_APPLICATION(application));
        return G_SOURCE_CONTINUE; // removed after the run

    };
    guint interrupt = g_unix_signal_add(SIGINT, quit, m_application.get());
    guint terminate = g_unix_signal_add(SIGTERM, quit, m_application.get());
    int status = g_application_run(G_APPLICATION(m_application.get()), static_cast<int>(forwarded.size()), forwardedArgv.data());
    // The window's last changes (hidden as it goes) come after the application ended.
    if (m_window) g_signal_handlers_disconnect_by_data(m_window->gtkWindow(), this);
    if (m_launched) Application::shared().terminate();
    if (m_holding) g_application_release(G_APPLICATION(m_application.get()));
    m_holding = false;
    m_window.reset();
    m_driver.reset();
    g_current = nullptr;
    // The quit a signal asks for is under way: one arriving while the process ends must not
    // kill it (the default action) and lose its exit status. The handlers stay until here,
    // and the signals are ignored from here to the exit.
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGTERM);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
    g_source_remove(interrupt);
    g_source_remove(terminate);
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return status;
}

void DesktopApplication::onWindowAdded(DesktopApplication* self, void*, void*) {
    if (!self->m_holding) return;
    self->m_holding = false;
    g_application_release(G_APPLICATION(self->m_application.get()));
}

int DesktopApplication::onCommandLine(DesktopApplication* application, void* commandLine, void*) {
    gchar** argv = g_application_command_line_get_arguments(static_cast<GApplicationCommandLine*>(commandLine), nullptr);
    std::vector<std::string> arguments;
    for (gchar** argument = argv; argument && *argument; ++argument) arguments.emplace_back(*argument);
    g_strfreev(argv);
    if (!arguments.empty()) arguments.erase(arguments.begin());

    if (application->m_launching) {
        // A later start arriving while the first one launches (the launch lets the main
        // loop catch up before its pause) is taken once the launch has ended, as its
        // start-up steps order it: a payload does not meet a half-launched application.
        application->m_handOversDuringLaunch.push_back(std::move(arguments));
        return 0;
    }
    bool firstStart = !application->m_launched;
    application->m_launching = true;
    application->launchOnce();
    application->m_launching = false;
    // Taken before the window is raised: a payload meets the state the user left.
    application->handOver(arguments);
    for (const auto& waiting : std::exchange(application->m_handOversDuringLaunch, {})) application->handOver(waiting);
    if (!firstStart) {
        if (GtkWindow* window = gtk_application_get_active_window(application->m_application.get())) gtk_window_present(window);
    }
    return 0;
}

void DesktopApplication::launchOnce() {
    if (m_launched) return;
    m_launched = true;
    g_application_hold(G_APPLICATION(m_application.get()));
    m_holding = true;
    m_driver = std::make_unique<GLibRunLoopDriver>();
    DesktopServices::install();
    if (m_launch) m_launch();
    m_window = DesktopWindow::showKeyWindow();
    if (!m_window) return;
    const Value* name = Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName");
    gtk_window_set_title(m_window->gtkWindow(), name && name->string() ? name->string()->c_str() : "Parvela");
    gtk_application_add_window(m_application.get(), m_window->gtkWindow());
    m_window->setCloseHandler([this] { g_application_quit(G_APPLICATION(m_application.get())); });
    GtkWindow* window = m_window->gtkWindow();
    g_signal_connect_swapped(window, "notify::is-active", G_CALLBACK(onWindowChanged), this);
    g_signal_connect_swapped(window, "window-state-event", G_CALLBACK(onWindowChanged), this);
    g_signal_connect_swapped(window, "hide", G_CALLBACK(onWindowChanged), this);
    onWindowChanged(this);
}

ApplicationState DesktopApplication::stateShownBy(GtkWindow* window) {
    GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
    if (!gtk_widget_get_visible(GTK_WIDGET(window)) || !shown) return ApplicationState::Background;
    if (gdk_window_get_state(shown) & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN)) {
        return ApplicationState::Background;
    }
    return gtk_window_is_active(window) ? ApplicationState::Active : ApplicationState::Inactive;
}

int DesktopApplication::onWindowChanged(DesktopApplication* self) {
    Application::shared().setApplicationState(stateShownBy(self->m_window->gtkWindow()));
    return FALSE; // the window-state event goes on to the window's other handlers
}

void DesktopApplication::handOver(const std::vector<std::string>& forwardedArguments) {
    // The arguments may come from any process of this user over the bus: checked again.
    for (const auto& argument : forwardedArguments) {
        if (argument.starts_with(StartRequest::urlPrefix)) {
            if (auto url = Url::fromString(argument.substr(StartRequest::urlPrefix.size()))) {
                Application::shared().handleOpenURL(*url);
                continue;
            }
        } else if (argument.starts_with(StartRequest::payloadPrefix)) {
            // The bound of payload files holds here too: a refused payload is logged.
            PushDelivery::deliverPayload(std::string_view(argument).substr(StartRequest::payloadPrefix.size()));
            continue;
        }
        NSLog("a start handed over an argument that is not a request: it is ignored");
    }
}

} // namespace platform
