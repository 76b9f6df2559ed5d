// The `parvela` program: a small launcher that links only GIO. When the application runs
// already, it hands the checked request over the session bus and ends, without loading
// the toolkit and the web engine; otherwise it becomes the application (exec).
#include <gio/gio.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/start/StartRequest.h"

namespace {

// The full application, installed beside the launcher.
constexpr const char* applicationProgram = "parvela-application";

bool isRunning(GDBusConnection* bus, const std::string& id) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", id.c_str()),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// Hands the request to the running instance as the application's own later start does;
// its exit status is the running instance's answer.
int handOver(const std::string& id, const char* program, const platform::StartRequest& request) {
    std::vector<std::string> arguments{program};
    for (auto& argument : request.forwardedArguments()) arguments.push_back(std::move(argument));
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    GApplication* application = g_application_new(
        id.c_str(), static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_IS_LAUNCHER));
    int status = g_application_run(application, static_cast<int>(arguments.size()), argv.data());
    g_object_unref(application);
    return status;
}

int startApplication(char** argv) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path program = (error ? std::filesystem::path(".") : self.parent_path()) / applicationProgram;
    ::execv(program.c_str(), argv);
    std::perror(("parvela: cannot start " + program.string()).c_str());
    return 127;
}

} // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "parvela";
    // Every refusal happens here, before anything is handed over or started.
    auto request = platform::StartRequest::read(std::vector<std::string>(argv + 1, argv + argc));
    if (!request) {
        std::cerr << program << ": " << request.error().localizedDescription << "\n";
        return 2;
    }
    if (request->help || request->version) {
        std::cout << (request->help ? platform::StartRequest::usageText() : platform::StartRequest::versionText());
        return 0;
    }
    std::string id = platform::Bundle::main().bundleIdentifier().value_or("com.parvela.Parvela");
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        bool running = isRunning(bus, id);
        g_object_unref(bus);
        if (running) return handOver(id, program, *request);
    }
    return startApplication(argv);
}
