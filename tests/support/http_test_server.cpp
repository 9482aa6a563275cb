/*
 * Runs a cpp-httplib server on its own thread and answers GET requests from a table of scripted
 * replies. One catch-all handler copies the path's reply under mutex_, then sends it in pieces
 * without the lock, blocking in halt() at each scripted point. The test thread fills the table,
 * releases halts and waits on counters, so both sides meet only in routes_ and stopping_, with
 * changed_ signalling the changes. A path must have its entry before a client asks for it, or the
 * answer is 404.
 */
#include "support/http_test_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The Debian cpp-httplib is a prebuilt shared library, not built with ThreadSanitizer: its
// threads' own bookkeeping (between two of its worker threads, never touching ours) shows up as
// races it cannot see the locks of. Our side of the server is guarded by mutex_.
extern "C" const char* __tsan_default_suppressions() {
    // "race:" drops the data race reports whose stack passes through that library; other reports
    // stay.
    return "race:libcpp-httplib.so\n";
}

namespace sctest {

namespace {

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
void writeSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // X.509 numbers its versions from zero, so 2 means version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from now for 3600 seconds.
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer equal to subject makes it self-signed. Signing comes last because the signature
    // covers the fields set above.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    BIO* certificateFile = BIO_new_file(certificatePath.c_str(), "w");
    PEM_write_bio_X509(certificateFile, certificate);
    BIO_free(certificateFile);
    BIO* keyFile = BIO_new_file(keyPath.c_str(), "w");
    // No cipher and no password: the key is written in plain form, so the server can load it
    // unattended.
    PEM_write_bio_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    BIO_free(keyFile);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

// `dir` is null for Http and is read only past the early return. The PEM files must be written
// before SSLServer is constructed, since its constructor loads them.
std::unique_ptr<httplib::Server> makeServer(HttpTestServer::Scheme scheme, const TempDir* dir) {
    if (scheme == HttpTestServer::Scheme::Http) return std::make_unique<httplib::Server>();
    const std::string certificate = (dir->path() / "server.crt").string();
    const std::string key = (dir->path() / "server.key").string();
    writeSelfSignedCertificate(certificate, key);
    return std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
}

}  // namespace

// Members initialise in declaration order, so certificateDir_ exists before makeServer uses it.
// The body installs the handler first and starts the thread last, when everything the handler
// touches is ready.
HttpTestServer::HttpTestServer(Scheme scheme)
    : certificateDir_(scheme == Scheme::Https ? std::make_unique<TempDir>("sc-cert") : nullptr),
      server_(makeServer(scheme, certificateDir_.get())),
      scheme_(scheme) {
    server_->Get(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        Reply reply;
        {
            // Copying the reply lets the rest run unlocked: halt() takes the same non-recursive
            // mutex and would deadlock here. A later route() call leaves a reply under way
            // unchanged.
            std::lock_guard lock(mutex_);
            auto it = routes_.find(request.path);
            if (it == routes_.end()) {
                response.status = 404;
                return;
            }
            ++it->second.hits;
            reply = it->second.reply;
        }
        changed_.notify_all();
        const std::string path = request.path;
        if (reply.holdHeaders) halt(path);
        response.status = reply.status;
        if (!reply.location.empty()) response.set_header("Location", reply.location);
        // The content providers run after this handler has returned, so they share ownership of
        // the body and of the halts left. Sharing also makes an erased halt stay erased across
        // calls.
        auto body = std::make_shared<std::string>(reply.body);
        auto halts = std::make_shared<std::vector<std::size_t>>(reply.haltAt);
        std::sort(halts->begin(), halts->end());
        // Writes from `offset` up to the next halt (or the end), halting first where one is due.
        auto sendFrom = [this, path, body, halts](std::size_t offset, std::size_t end,
                                                  httplib::DataSink& sink) {
            // With 10 bytes and a halt at 4, the first call writes bytes 0 to 3; the next starts
            // at 4, halts, then writes the rest. Equal offsets need one release each. A halt at or
            // past the end is never reached, as callers pass only offsets below `end`.
            while (!halts->empty() && halts->front() <= offset) {
                halts->erase(halts->begin());
                halt(path);
            }
            std::size_t stop = end;
            if (!halts->empty()) stop = std::min(stop, halts->front());
            if (stop <= offset) return true;
            return sink.write(body->data() + offset, stop - offset);
        };
        if (reply.namedLength) {
            // The full body size is still announced: truncateAt 4 on 10 bytes promises 10 and
            // sends 4. The default npos leaves the limit at the body's size.
            const std::size_t limit = std::min(reply.truncateAt, body->size());
            response.set_content_provider(
                body->size(), reply.contentType,
                [sendFrom, limit](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset >= limit) return false;  // closes the connection: a truncated body
                    return sendFrom(offset, limit, sink);
                });
        } else {
            response.set_chunked_content_provider(
                reply.contentType, [sendFrom, body](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    return sendFrom(offset, body->size(), sink);
                });
        }
    });
    // One request per connection, so stopping never waits for an idle kept-alive connection.
    server_->set_keep_alive_max_count(1);
    port_ = server_->bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts; destroying a joinable std::thread would terminate the
    // program.
    if (port_ <= 0) throw std::runtime_error("test server: no loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

// Halted handlers must wake before the join, because the listening thread waits for its workers to
// finish. stopping_ also lets later halts pass at once.
HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    thread_.join();
}

std::string HttpTestServer::url(const std::string& path) const {
    return (scheme_ == Scheme::Https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) +
           path;
}

void HttpTestServer::route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    // Replaces only the reply; the path's counters carry on.
    routes_[path].reply = std::move(reply);
}

int HttpTestServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(path);
    return it == routes_.end() ? 0 : it->second.hits;
}

int HttpTestServer::halted(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(path);
    return it == routes_.end() ? 0 : it->second.halted;
}

void HttpTestServer::release(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        // Creates the entry if the path has none, so a release may come before route().
        ++routes_[path].releases;
    }
    changed_.notify_all();
}

void HttpTestServer::halt(const std::string& path) {
    std::unique_lock lock(mutex_);
    Route& route = routes_[path];
    // Tickets and releases are running totals, so an early release is not lost: after one release,
    // ticket 0 passes without waiting and ticket 1 waits for the second. The reference stays valid
    // during the wait because map nodes do not move and no route is erased.
    const int ticket = route.haltsReached++;
    ++route.halted;
    changed_.notify_all();
    changed_.wait(lock, [&] { return stopping_ || route.releases > ticket; });
    --route.halted;
}

// Looks the path up without creating it; an unknown path counts as not reached. A condition that
// already holds returns at once.
bool HttpTestServer::waitFor(const std::string& path, double seconds, bool (*reached)(const Route&, int),
                             int count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        auto it = routes_.find(path);
        return it != routes_.end() && reached(it->second, count);
    });
}

bool HttpTestServer::waitForHits(const std::string& path, int count, double seconds) const {
    return waitFor(
        path, seconds, [](const Route& r, int n) { return r.hits >= n; }, count);
}

// Counts replies halted at the same moment, so a count of 2 needs two requests in flight.
bool HttpTestServer::waitForHalted(const std::string& path, int count, double seconds) const {
    return waitFor(
        path, seconds, [](const Route& r, int n) { return r.halted >= n; }, count);
}

int HttpTestServer::closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the OS for a free one, which getsockname then reads back. The result is 0 if
    // either call fails.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);  // bound but never listening: nothing accepts on it
    return port;
}

}  // namespace sctest
