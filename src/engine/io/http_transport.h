// HTTP(S) transfers on libcurl, run by one worker thread per transport. The main thread starts a
// transfer, reads its snapshot once per frame and may cancel it; the worker fills it in. Nothing
// here calls back into the engine, so a transfer may end while nobody looks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct HttpOptions {
    // Bodies longer than this fail with an error (also when the server names no length).
    std::uint64_t maxBodyBytes = std::uint64_t{64} * 1024 * 1024;
    long maxRedirects = 5;
    long connectTimeoutSeconds = 30;
    // The whole transfer; 0 for no limit (the caller watches progress itself).
    long totalTimeoutSeconds = 0;
    bool verifyTls = true;
};

// What the main thread reads of a transfer.
struct HttpSnapshot {
    std::uint64_t receivedBytes = 0;
    std::uint64_t expectedBytes = 0;  // 0 while the server has named no length
    bool done = false;
};

// The shared state of one transfer. The worker writes it under `mutex`; the main thread reads it
// under the same lock, and takes the body once the transfer is done.
class HttpTransfer final {
public:
    HttpTransfer(std::string url, HttpOptions options) : url_(std::move(url)), options_(options) {}

    const std::string& url() const { return url_; }
    const HttpOptions& options() const { return options_; }

    HttpSnapshot snapshot() const;
    // Once done: the body, the status code and the error text (empty on success).
    struct Result {
        std::vector<std::uint8_t> body;
        long status = 0;
        std::string error;
    };
    Result takeResult();

    // Worker side.
    bool append(const char* data, std::size_t size);  // false once the body would pass the cap
    void setExpected(std::uint64_t bytes);
    void setStatusLine(std::string line);
    void finish(long status, std::string error);
    bool overCap() const;
    std::string statusLine() const;

private:
    const std::string url_;
    const HttpOptions options_;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> body_;
    std::uint64_t expected_ = 0;
    std::string statusLine_;
    long status_ = 0;
    std::string error_;
    bool overCap_ = false;
    bool done_ = false;
};

class HttpTransport final {
public:
    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Starts the transfer on the worker (made on first use).
    void start(std::shared_ptr<HttpTransfer> transfer);
    // Stops the transfer if it still runs; it then never finishes.
    void cancel(const std::shared_ptr<HttpTransfer>& transfer);
    // Transfers the worker has taken on and not yet ended (for checks: it may change at once).
    std::size_t activeCount() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
