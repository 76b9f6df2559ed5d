/*
 * Runs loopback servers on the same machine as the test, each on a port the kernel picks.
 * LoopbackServer runs httplib over HTTP, or over HTTPS with a self-signed certificate made by
 * openssl, and records every request it receives. SilentListener accepts connections and never
 * answers. closedPortUrl gives an address where nothing listens. ScriptedServer sends fixed byte
 * pieces after set delays. The httplib and scripted servers each run on a thread of their own, and
 * their destructors stop that thread and join it.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace parvela::test {
namespace {

// A TCP socket bound to 127.0.0.1 at a port the kernel picks; returns the socket and port.
std::pair<int, int> boundLoopbackSocket() {
    // Port 0 lets the kernel choose a port, and getsockname then reads the choice back in network
    // byte order.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot bind a loopback socket");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return {fd, ntohs(address.sin_port)};
}

} // namespace

LoopbackCertificate::LoopbackCertificate(const std::filesystem::path& folder, const std::string& subjectAltNames)
    : certificateFile(folder / "loopback-cert.pem"), keyFile(folder / "loopback-key.pem") {
    std::filesystem::create_directories(folder);
    // The command makes a P-256 key with no passphrase and a certificate valid for two days, with
    // its output silenced. Any nonzero exit throws.
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=loopback -addext subjectAltName=" + subjectAltNames +
                                " -keyout '" + keyFile.string() + "' -out '" + certificateFile.string() +
                                "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
}

// The certificate is made on the first call only, in a folder named after the process id. The
// folder is removed when static objects are destroyed at exit.
const LoopbackCertificate& LoopbackCertificate::ofThisProgram() {
    struct Kept {
        std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("parvela-loopback-tls-" + std::to_string(::getpid()));
        LoopbackCertificate certificate{folder};
        ~Kept() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    };
    static const Kept kept;
    return kept.certificate;
}

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& routes)
    : m_server(std::make_unique<httplib::Server>()) {
    start(routes);
}

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&)>& routes, const LoopbackCertificate& certificate)
    : m_server(std::make_unique<httplib::SSLServer>(certificate.certificateFile.c_str(), certificate.keyFile.c_str())),
      m_scheme("https") {
    // is_valid is false when the certificate or key cannot be loaded.
    if (!m_server->is_valid()) throw std::runtime_error("cannot load the loopback certificate");
    start(routes);
}

void LoopbackServer::start(const std::function<void(httplib::Server&)>& routes) {
    httplib::Server& server = *m_server;
    // Recorded once the body has been read and before the answer goes out, so that a
    // client holding the answer finds its request recorded.
    server.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        // The lock is needed because the handler runs on the server's thread while received()
        // reads on the test's.
        std::lock_guard lock(m_mutex);
        m_received.push_back({request.method, request.target, request.headers, request.body});
    });
    // One request per connection: a kept-alive connection would hold stop() for seconds.
    server.set_keep_alive_max_count(1);
    routes(server);
    m_port = server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) throw std::runtime_error("cannot start the loopback server");
    // listen_after_bind blocks on this thread until stop() is called.
    m_thread = std::thread([this]() { m_server->listen_after_bind(); });
    // stop() only reaches a server that is running; wait until it is.
    while (!server.is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    // stop() has to come first, because it makes listen_after_bind return, and only then can join
    // end.
    m_server->stop();
    m_thread.join();
}

std::string LoopbackServer::url(const std::string& target) const {
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + target;
}

std::vector<ReceivedRequest> LoopbackServer::received() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so the caller can read it while requests keep arriving.
    return m_received;
}

SilentListener::SilentListener() {
    // Connections queue in the kernel's backlog of up to 256 even before accept, so clients
    // connect but never get an answer.
    std::tie(m_socket, m_port) = boundLoopbackSocket();
    ::listen(m_socket, 256);
}

SilentListener::~SilentListener() {
    // Accepted connections stay open until destruction, so clients see neither data nor a close.
    for (const int fd : m_accepted) ::close(fd);
    ::close(m_socket);
}

std::string SilentListener::url() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/silent";
}

// Polls in 100 ms slices until `count` connections are accepted or the time runs out. It returns
// how many were accepted, which may be fewer than `count`.
int SilentListener::acceptConnections(int count, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int accepted = 0;
    while (accepted < count && std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{m_socket, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int fd = ::accept(m_socket, nullptr, nullptr);
        if (fd < 0) continue;
        m_accepted.push_back(fd);
        ++accepted;
    }
    return accepted;
}

std::string closedPortUrl() {
    // The socket is bound only to get a port from the kernel, then closed without listening, so
    // the port has no listener.
    const auto [fd, port] = boundLoopbackSocket();
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/closed";
}

ScriptedServer::ScriptedServer(std::vector<Piece> reply) : m_reply(std::move(reply)) {
    std::tie(m_socket, m_port) = boundLoopbackSocket();
    ::listen(m_socket, 64);
    // The eventfd gives the destructor a way to wake serve()'s poll at once.
    m_stopEvent = ::eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this]() { serve(); });
}

ScriptedServer::~ScriptedServer() {
    // The flag is set before the write, so the woken loop sees it and stops.
    m_stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_stopEvent, &one, sizeof one);
    m_thread.join();
    ::close(m_stopEvent);
    ::close(m_socket);
}

std::string ScriptedServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + target;
}

// One connection at a time; every wait is bounded so that the destructor is never held
// for long.
void ScriptedServer::serve() {
    while (!m_stopping) {
        pollfd waiting[] = {{m_socket, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
        // The loop wakes every 50 ms or on the stop event. It goes on to accept only when the
        // listening socket is readable.
        if (::poll(waiting, 2, 50) <= 0 || !(waiting[0].revents & POLLIN)) continue;
        const int fd = ::accept(m_socket, nullptr, nullptr);
        if (fd < 0) continue;
        std::string head;
        char buffer[4096];
        // Reads only up to the blank line that ends the headers, without reading the body. The
        // loop also stops if the peer closes or a read fails.
        while (!m_stopping && head.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) continue;
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count <= 0) break;
            head.append(buffer, static_cast<size_t>(count));
        }
        // Each piece first waits out its delay in 5 ms steps, checking for stop. Then it is sent
        // in full. MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
        for (const Piece& piece : m_reply) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(piece.delaySeconds);
            while (!m_stopping && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (m_stopping) break;
            size_t written = 0;
            while (written < piece.bytes.size()) {
                const ssize_t count = ::send(fd, piece.bytes.data() + written, piece.bytes.size() - written, MSG_NOSIGNAL);
                if (count <= 0) break;
                written += static_cast<size_t>(count);
            }
        }
        ::close(fd);
    }
}

} // namespace parvela::test
