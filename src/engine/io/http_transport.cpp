/*
 * Runs HTTP transfers on a libcurl multi handle that one worker thread drives. Callers put starts
 * and cancels into two queues under a mutex and wake the worker, which applies them, lets curl
 * make progress and collects what has ended. Curl's callbacks write headers and body into the
 * shared HttpTransfer, whose own mutex lets another thread take snapshots meanwhile. The easy
 * handles and the map of running transfers belong to the worker alone, so they need no lock.
 */
#include "engine/io/http_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <thread>

namespace engine {

HttpSnapshot HttpTransfer::snapshot() const {
    std::lock_guard lock(mutex_);
    return {body_.size(), expected_, done_};
}

// Moves the body out, so it can be taken once; a later call gets an empty body, and snapshots then
// count 0 received bytes.
HttpTransfer::Result HttpTransfer::takeResult() {
    std::lock_guard lock(mutex_);
    return {std::move(body_), status_, error_};
}

bool HttpTransfer::append(const char* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    // A body of exactly the cap passes. The flag lets the worker tell this refusal from other
    // write errors once curl has given up.
    if (body_.size() + size > options_.maxBodyBytes) {
        overCap_ = true;
        return false;
    }
    body_.insert(body_.end(), data, data + size);
    return true;
}

void HttpTransfer::setExpected(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    expected_ = bytes;
    // Reserving what the server names (never past the cap) saves copying large bodies.
    if (bytes > body_.capacity()) body_.reserve(std::min<std::uint64_t>(bytes, options_.maxBodyBytes));
}

// Runs again for each response of a redirect chain, so the line of the last response is the one
// that remains.
void HttpTransfer::setStatusLine(std::string line) {
    std::lock_guard lock(mutex_);
    statusLine_ = std::move(line);
    expected_ = 0;  // a new response (after a redirect) names its own length
}

// Status, error and `done_` change under one lock, so whoever sees `done` in a snapshot also finds
// the complete result.
void HttpTransfer::finish(long status, std::string error) {
    std::lock_guard lock(mutex_);
    status_ = status;
    error_ = std::move(error);
    done_ = true;
}

bool HttpTransfer::overCap() const {
    std::lock_guard lock(mutex_);
    return overCap_;
}

std::string HttpTransfer::statusLine() const {
    std::lock_guard lock(mutex_);
    return statusLine_;
}

namespace {

void initialiseCurlOnce() {
    // A static local is initialised once even if several threads arrive together, so curl's global
    // setup runs a single time in the process.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return std::string(text);
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Loopback addresses never go through a proxy named in the environment.
std::string noProxyList() {
    std::string list = "127.0.0.1,localhost,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) return std::string(value) + "," + list;
    }
    return list;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const std::size_t bytes = size * count;
    // Returning fewer bytes than were delivered makes curl abort the transfer, which is how the
    // cap stops a body of unnamed length.
    return transfer->append(data, bytes) ? bytes : 0;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpTransfer*>(user);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (startsWithNoCase(line, "http/")) {
        transfer->setStatusLine(trimmed(line));
    } else if (startsWithNoCase(line, "content-length:")) {
        // "content-length:" is 15 characters long, so "Content-Length: 1024\r\n" leaves "1024"
        // after trimming.
        const std::string value = trimmed(line.substr(15));
        char* end = nullptr;
        const unsigned long long length = std::strtoull(value.c_str(), &end, 10);
        // The whole value must be a number: "12x" stops at the x and is ignored. An empty value
        // would also end on the zero byte, hence the separate test.
        if (end && *end == '\0' && !value.empty()) transfer->setExpected(length);
    }
    return bytes;
}

std::string bodyCapError(const HttpOptions& options) {
    return "Body larger than the limit of " + std::to_string(options.maxBodyBytes) + " bytes";
}

}  // namespace

struct HttpTransport::Worker {
    // What must outlive one curl handle: the share in the transfer that the callbacks write to,
    // and the buffer for curl's error text.
    struct Running {
        std::shared_ptr<HttpTransfer> transfer;
        std::array<char, CURL_ERROR_SIZE> errorText{};
    };

    Worker() : multi(curl_multi_init()), noProxy(noProxyList()) {
        // Started in the body, after every member has been built, because the new thread uses them
        // at once.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Wakes the worker from its poll so that it sees `stopping` without waiting out the
        // timeout. The multi handle may be cleaned up only after the join, when run has removed
        // the remaining transfers.
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void queueStart(std::shared_ptr<HttpTransfer> transfer) {
        {
            std::lock_guard lock(mutex);
            toStart.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi);
    }

    void queueCancel(const std::shared_ptr<HttpTransfer>& transfer) {
        {
            std::lock_guard lock(mutex);
            toCancel.push_back(transfer);
        }
        curl_multi_wakeup(multi);
    }

    void run() {
        while (takeQueued()) {
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            collectFinished();
            // Sleeps until a socket is ready, a wakeup arrives or a second has passed. A wakeup
            // sent before the poll begins makes it return at once, so a request queued in between
            // is not delayed.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        while (!running.empty()) remove(running.begin()->first);
    }

    // Applies queued starts and cancels; false once the transport is going away.
    bool takeQueued() {
        std::vector<std::shared_ptr<HttpTransfer>> starts;
        std::vector<std::shared_ptr<HttpTransfer>> cancels;
        {
            std::lock_guard lock(mutex);
            if (stopping) return false;
            // Swapping empties the queues quickly, so callers do not wait on the lock while curl
            // handles are set up or removed.
            starts.swap(toStart);
            cancels.swap(toCancel);
        }
        for (const auto& transfer : cancels) {
            // A transfer started and cancelled within the same round is dropped here before it
            // gets a handle.
            std::erase(starts, transfer);
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->second->transfer == transfer) {
                    remove(it->first);
                    // remove erased the entry `it` points to, so the loop must not advance it.
                    break;
                }
            }
        }
        for (auto& transfer : starts) add(std::move(transfer));
        return true;
    }

    void add(std::shared_ptr<HttpTransfer> transfer) {
        CURL* easy = curl_easy_init();
        auto state = std::make_unique<Running>();
        state->transfer = std::move(transfer);
        // The callbacks get this raw pointer; the shared_ptr in `state` keeps it valid until the
        // handle is removed.
        HttpTransfer* t = state->transfer.get();
        const HttpOptions& o = t->options();
        curl_easy_setopt(easy, CURLOPT_URL, t->url().c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, o.connectTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, o.totalTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, o.verifyTls ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, o.verifyTls ? 2L : 0L);
        // Lets curl refuse a body whose named length is over the cap; append guards the others.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
        // Keeps curl from using signals for timeouts, which do not suit a program with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "SplashCanvas/0.1");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorText.data());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
        // The map owns `state` through a pointer, so the addresses given to curl above stay the
        // same when entries come and go.
        running.emplace(easy, std::move(state));
        active.store(running.size());
        curl_multi_add_handle(multi, easy);
    }

    void remove(CURL* easy) {
        // The order matters: detach from the multi handle, clean up, and only then free the state
        // whose buffer and transfer the handle refers to.
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        running.erase(easy);
        active.store(running.size());
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // finish reads the state and the message, and both are gone after remove, so it has to
            // come first.
            finish(easy, message->data.result);
            remove(easy);
        }
    }

    static void finish(CURL* easy, CURLcode code) {
        Running* state = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &state);
        HttpTransfer& t = *state->transfer;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_OK) {
            std::string error;
            // Curl counts a 404 as a successful transfer, so it becomes an error here, with text
            // such as "HTTP/1.1 404 Not Found", or "HTTP error 404" when no status line is known.
            if (status >= 400) {
                error = t.statusLine();
                if (error.empty()) error = "HTTP error " + std::to_string(status);
            }
            t.finish(status, std::move(error));
        } else if (t.overCap() || code == CURLE_FILESIZE_EXCEEDED) {
            t.finish(status, bodyCapError(t.options()));
        } else {
            // Prefers the detailed text curl left in the buffer and falls back to the general one
            // for the code.
            std::string error =
                state->errorText[0] ? std::string(state->errorText.data()) : curl_easy_strerror(code);
            t.finish(status, trimmed(error));
        }
    }

    CURLM* multi;
    const std::string noProxy;
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpTransfer>> toStart;
    std::vector<std::shared_ptr<HttpTransfer>> toCancel;
    bool stopping = false;
    std::map<CURL*, std::unique_ptr<Running>> running;  // worker thread only
    // A copy of the size of `running` that other threads can read, since the map itself has no
    // lock.
    std::atomic<std::size_t> active{0};
    std::thread thread;
};

HttpTransport::HttpTransport() = default;

// Defined here, where Worker is complete, as the unique_ptr needs that to delete it. Destruction
// stops transfers that still run, and they never become done.
HttpTransport::~HttpTransport() = default;

void HttpTransport::start(std::shared_ptr<HttpTransfer> transfer) {
    // `worker_` is read and set without a lock, so start, cancel and activeCount belong on one
    // thread.
    if (!worker_) {
        initialiseCurlOnce();
        worker_ = std::make_unique<Worker>();
    }
    worker_->queueStart(std::move(transfer));
}

void HttpTransport::cancel(const std::shared_ptr<HttpTransfer>& transfer) {
    if (worker_) worker_->queueCancel(transfer);
}

std::size_t HttpTransport::activeCount() const {
    if (!worker_) return 0;
    std::lock_guard lock(worker_->mutex);
    // Counts transfers still waiting in the queue as well as those with a curl handle.
    return worker_->active.load() + worker_->toStart.size();
}

}  // namespace engine
