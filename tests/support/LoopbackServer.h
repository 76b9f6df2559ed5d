#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace parvela::test {

// What a loopback server received, as it arrived.
struct ReceivedRequest {
    std::string method;
    std::string target; // path and query
    httplib::Headers headers;
    std::string body;
};

// A certificate and key made when the test runs, by the openssl program, in PEM files
// under `folder`, for the names given (by default 127.0.0.1 and "localhost"). Self-signed:
// a client trusts it only when told to (HttpTrust::setAdditionalCertificateAuthorities).
struct LoopbackCertificate {
    explicit LoopbackCertificate(const std::filesystem::path& folder,
                                 const std::string& subjectAltNames = "IP:127.0.0.1,DNS:localhost");
    // One for 127.0.0.1 and "localhost", made at its first use and kept for the rest of the
    // test program (openssl takes longer than most tests), in a folder removed at its exit.
    static const LoopbackCertificate& ofThisProgram();
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
};

// An HTTP server on 127.0.0.1 at a free port, serving from its own threads for the life of
// the object, recording every request it receives.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes);
    // The same over HTTPS, with that certificate.
    LoopbackServer(const std::function<void(httplib::Server&)>& routes, const LoopbackCertificate& certificate);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" (https for a TLS server) and the target.
    std::string url(const std::string& target) const;
    std::vector<ReceivedRequest> received() const;

private:
    void start(const std::function<void(httplib::Server&)>& routes);

    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme = "http";
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<ReceivedRequest> m_received;
};

// A port that listens but never reads or answers: connections are made (the kernel
// accepts them into its backlog) and then nothing comes.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::string url() const;
    // Takes connections off the backlog until `count` have come or `seconds` passed;
    // returns how many came. They stay open, unanswered.
    int acceptConnections(int count, double seconds);

private:
    int m_socket = -1;
    int m_port = 0;
    std::vector<int> m_accepted;
};

// A server on 127.0.0.1 that answers every connection with bytes as given, however
// malformed: it reads the request head, then writes each piece of the reply after its
// delay, then closes. Stands in for a hostile or broken server.
class ScriptedServer {
public:
    struct Piece {
        std::string bytes;
        double delaySeconds = 0; // before this piece is written
    };
    explicit ScriptedServer(std::vector<Piece> reply);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string url(const std::string& target = "/") const;

private:
    void serve();
    std::vector<Piece> m_reply;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    int m_stopEvent = -1; // readable once stopping: the waiting server wakes at once
    std::thread m_thread;
};

// An address on 127.0.0.1 where nothing listens.
std::string closedPortUrl();

} // namespace parvela::test
