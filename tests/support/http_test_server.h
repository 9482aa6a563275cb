// A scripted HTTP server on 127.0.0.1 for tests of downloads: each path answers as its Reply
// says, and a reply can halt at chosen points until the test releases it, so progress and stall
// tests are driven by the script, never by the clock. Listens on a port the OS picks from
// construction to destruction; the destructor releases every halted reply first.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace httplib {
class Server;
}

namespace sctest {

class HttpTestServer final {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        // Content-Length sent; otherwise the body goes chunked.
        bool namedLength = true;
        // The Location header of a redirect.
        std::string location;
        // Hold the headers until the first release (a server slow to answer at all).
        bool holdHeaders = false;
        // Body offsets at which sending halts until the next release (one release per halt).
        std::vector<std::size_t> haltAt;
        // With a named length: the connection closes after this many body bytes.
        std::size_t truncateAt = std::string::npos;

        Reply& withStatus(int value) { return status = value, *this; }
        Reply& withBody(std::string value) { return body = std::move(value), *this; }
        Reply& chunked() { return namedLength = false, *this; }
        Reply& redirectTo(std::string value) { return location = std::move(value), *this; }
        Reply& holdingHeaders() { return holdHeaders = true, *this; }
        Reply& haltingAt(std::vector<std::size_t> offsets) { return haltAt = std::move(offsets), *this; }
        Reply& truncatedAt(std::size_t offset) { return truncateAt = offset, *this; }
    };

    enum class Scheme { Http, Https };

    // With Https the server presents a freshly made self-signed certificate for 127.0.0.1, which
    // a client that checks certificates must refuse.
    explicit HttpTestServer(Scheme scheme = Scheme::Http);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path (https for an Https server).
    std::string url(const std::string& path) const;
    void route(const std::string& path, Reply reply);

    // Requests that reached the path so far.
    int hits(const std::string& path) const;
    // Replies of the path halted now (waiting for a release).
    int halted(const std::string& path) const;
    // Lets one halt of the path pass (the next one reached, or the one waiting now).
    void release(const std::string& path);
    // Wait, for at most `seconds`, until the condition on the path holds; false if it never did.
    // The bound only guards against a hang, far beyond any scheduler's delay.
    bool waitForHits(const std::string& path, int count, double seconds = 60.0) const;
    bool waitForHalted(const std::string& path, int count, double seconds = 60.0) const;

    // A loopback port on which nothing listens (connections are refused).
    static int closedPort();

private:
    struct Route {
        Reply reply;
        int hits = 0;
        int halted = 0;
        int releases = 0;  // halts allowed to pass, over all requests of the path
        int haltsReached = 0;
    };
    // Blocks at the next halt of the path until it is released or the server stops.
    void halt(const std::string& path);
    bool waitFor(const std::string& path, double seconds, bool (*reached)(const Route&, int),
                 int count) const;

    std::unique_ptr<TempDir> certificateDir_;
    std::unique_ptr<httplib::Server> server_;
    Scheme scheme_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Route> routes_;
    bool stopping_ = false;
};

}  // namespace sctest
