// The demo content site and API server on loopback:
//   parvela-demo [--port N] [--update none|optional|forced]
// It prints its root ("Parvela demo site: http://127.0.0.1:N") once it accepts requests and
// serves until interrupted or terminated.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "demo/DemoSite.h"

namespace {

int usage() {
    std::cerr << "usage: parvela-demo [--port N] [--update none|optional|forced]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    auto offer = parvela::demo::UpdateOffer::None;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (argument == "--port" && i + 1 < argc) {
            try {
                port = std::stoi(value);
            } catch (const std::exception&) {
                return usage();
            }
            if (port < 0 || port > 65535) return usage();
            ++i;
        } else if (argument == "--update" && i + 1 < argc) {
            if (value == "none") offer = parvela::demo::UpdateOffer::None;
            else if (value == "optional") offer = parvela::demo::UpdateOffer::Optional;
            else if (value == "forced") offer = parvela::demo::UpdateOffer::Forced;
            else return usage();
            ++i;
        } else {
            return usage();
        }
    }

    // Interrupts and terminations are taken by a thread that stops the server, so that it
    // ends its connections and the process ends normally.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    server.set_keep_alive_timeout(1);
    int bound = port ? (server.bind_to_port("127.0.0.1", port) ? port : -1) : server.bind_to_any_port("127.0.0.1");
    if (bound <= 0) {
        std::cerr << "parvela-demo: cannot listen on 127.0.0.1" << (port ? ":" + std::to_string(port) : "") << "\n";
        return 1;
    }
    std::string root = "http://127.0.0.1:" + std::to_string(bound);
    parvela::demo::DemoSite site(offer);
    site.install(server);
    site.setRoot(root);
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // The path only: queries and headers may carry tokens.
        std::cout << request.method << " " << request.path << " " << response.status << std::endl;
    });

    std::thread stopper([&server, stopSignals]() {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    std::cout << "Parvela demo site: " << root << std::endl;
    bool served = server.listen_after_bind();
    if (stopper.joinable()) {
        // Ended without a signal (a listening error): wake the stopper so that it can end.
        if (!served) pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return served ? 0 : 1;
}
