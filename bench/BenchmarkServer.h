#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// An HTTP server on 127.0.0.1 at a free port for benchmarks, answering every GET with one
// body, from its own threads for the life of the object. It keeps the header fields of the
// last request, so that a client can be made to send what another sent.
class BenchmarkServer {
public:
    BenchmarkServer(std::string body, std::string contentType) {
        m_server.Get(".*", [this, body = std::move(body), contentType = std::move(contentType)](
                               const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_lastHeaders.assign(request.headers.begin(), request.headers.end());
            }
            response.set_content(body, contentType.c_str());
        });
        // Without it, delayed acknowledgements make every round trip take tens of ms.
        m_server.set_tcp_nodelay(true);
        // Stopping waits for idle connections (a browser opens some ahead) only this long.
        m_server.set_keep_alive_timeout(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::yield();
    }
    ~BenchmarkServer() {
        m_server.stop();
        m_thread.join();
    }
    BenchmarkServer(const BenchmarkServer&) = delete;
    BenchmarkServer& operator=(const BenchmarkServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    std::vector<std::pair<std::string, std::string>> lastHeaders() const {
        std::lock_guard lock(m_mutex);
        return m_lastHeaders;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, std::string>> m_lastHeaders;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};
