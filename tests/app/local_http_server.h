// A tiny HTTP server for tests: listens on a free loopback port, answers each connection the way
// the test chose (a reply, raw bytes, or silence until stopped) and remembers the request targets.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QuilloTest {

// Answers HTTP requests from a background thread that lives as long as the object. The thread
// polls the acceptor and serves one connection at a time, in the mode that is set once the request
// has been read. Tests change the mode and the reply, and read the recorded targets, from their
// own thread, so all of these are guarded by one mutex.
class LocalHttpServer {
public:
    enum class Mode { Reply, Raw, Silent };

    LocalHttpServer() : _acceptor(_ioc, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        // A blocking accept would sit waiting for a client and never look at _stop, and the
        // destructor's join would hang.
        _acceptor.non_blocking(true);
        // Started in the constructor body, when the members declared after _thread, such as the
        // flag and the mutex, already exist.
        _thread = std::thread([this] { Run(); });
    }
    ~LocalHttpServer() {
        _stop = true;
        _thread.join();
    }

    void Reply(int status, std::string body) {
        std::lock_guard lock(_mutex);
        _mode = Mode::Reply;
        _status = status;
        _body = std::move(body);
    }
    void Raw(std::string bytes) {
        std::lock_guard lock(_mutex);
        _mode = Mode::Raw;
        _body = std::move(bytes);
    }
    void Silent() {
        std::lock_guard lock(_mutex);
        _mode = Mode::Silent;
    }

    // The acceptor was bound to port 0, which lets the system pick a free port, so the real number
    // has to be asked for.
    unsigned short Port() const { return _acceptor.local_endpoint().port(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }
    std::vector<std::string> Targets() {
        std::lock_guard lock(_mutex);
        return _targets;
    }

private:
    void Run() {
        // Bounded: a test that forgets to stop still ends within a minute.
        for (int step = 0; !_stop && step < 30000; ++step) {
            boost::system::error_code ec;
            boost::asio::ip::tcp::socket socket(_ioc);
            _acceptor.accept(socket, ec);
            if (ec) {
                // No client waiting also arrives here as an error. 30000 pauses of 2 ms add up to
                // about 60 s.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            Serve(socket);
        }
    }

    void Serve(boost::asio::ip::tcp::socket& socket) {
        namespace http = boost::beast::http;
        boost::system::error_code ec;
        boost::beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::read(socket, buffer, request, ec);
        // Taken only after the read, so a slow client does not block the test's calls. It is then
        // held while writing, because the reply is sent from _body.
        std::unique_lock lock(_mutex);
        if (!ec) _targets.push_back(std::string(request.target()));
        if (_mode == Mode::Silent) {
            // Waiting with the lock held would block Targets and the setters until the server
            // stops.
            lock.unlock();
            while (!_stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return;
        }
        if (_mode == Mode::Raw) {
            boost::asio::write(socket, boost::asio::buffer(_body), ec);
        } else {
            // In Beast the version 11 means HTTP/1.1. prepare_payload derives the Content-Length
            // from the body, so it must come after the body is set.
            http::response<http::string_body> response{static_cast<http::status>(_status), 11};
            response.set(http::field::content_type, "application/json");
            response.body() = _body;
            response.prepare_payload();
            http::write(socket, response, ec);
        }
        // The error is ignored, since the client may already have closed its end.
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
    }

    boost::asio::io_context _ioc;
    boost::asio::ip::tcp::acceptor _acceptor;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    Mode _mode = Mode::Reply;
    int _status = 200;
    std::string _body = "{}";
    std::vector<std::string> _targets;
};

}  // namespace QuilloTest
