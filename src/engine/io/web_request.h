// Web requests that report progress, completion, an error text and the bytes received. They
// read files of the streaming-assets folder (plain paths) and file:// URLs, and fetch http(s)://
// URLs on a worker thread (libcurl); the main thread sees a request's progress and result at the
// start of each frame, never during the call that sent it, so values hold still within a frame.
// Content decoded from the bytes (a texture, an audio clip, an asset package) is made by the
// layer that owns that type and held by the request, so it is decoded once and released with it.
#pragma once

#include "engine/core/engine.h"
#include "engine/io/http_transport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class WebRequest final {
public:
    // Starts reading `url` on the current engine, with the engine's default options.
    static std::shared_ptr<WebRequest> get(std::string url);
    static std::shared_ptr<WebRequest> get(std::string url, const HttpOptions& options);
    // A request dropped by everyone while it runs is aborted.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // 0 until bytes arrive, 1 once done. In between the share of the length the server named, or,
    // when it named none, a value that grows with every byte and stays below 1.
    float progress() const;
    // Empty when the request succeeded (an HTTP status of 400 or more is an error).
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    // The body, once done (also the body of an HTTP error).
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    std::uint64_t downloadedBytes() const { return done_ ? bytes_.size() : received_; }
    std::uint64_t expectedBytes() const { return expected_; }

    // Gives the request up: a running transfer is stopped at once, the request reads as done with
    // the error "Request aborted". Nothing for a finished request.
    void abort();
    // Releases what the request holds: aborts it if it runs, drops its bytes and held content.
    void dispose();
    bool isDisposed() const { return disposed_; }

    // Content decoded from the bytes by the layer that owns T, kept with the request.
    template <typename T>
    std::shared_ptr<T> heldContent() const {
        for (const auto& [type, value] : content_) {
            if (type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(value);
        }
        return nullptr;
    }
    template <typename T>
    void holdContent(std::shared_ptr<T> value) {
        releaseContent<T>();
        if (value) content_.push_back({std::type_index(typeid(T)), std::move(value)});
    }
    template <typename T>
    void releaseContent() {
        std::erase_if(content_, [](const ContentEntry& e) { return e.type == std::type_index(typeid(T)); });
    }

    // Internal: reads a local file (called by the module at a frame start).
    void complete();
    // Internal: takes the transfer's state (called by the module at a frame start).
    void poll();

private:
    friend class WebRequestModule;
    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    void finish(long status, std::string error);

    struct ContentEntry {
        std::type_index type;
        std::shared_ptr<void> value;
    };

    std::string url_;
    bool done_ = false;
    bool disposed_ = false;
    std::string error_;
    long responseCode_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t received_ = 0;
    std::uint64_t expected_ = 0;
    std::shared_ptr<HttpTransfer> transfer_;
    std::weak_ptr<HttpTransport> transport_;
    std::vector<ContentEntry> content_;
};

class WebRequestModule final : public EngineModule {
public:
    WebRequestModule();
    ~WebRequestModule() override;

    void beginFrame() override;
    void enqueue(std::shared_ptr<WebRequest> request) { pending_.push_back(std::move(request)); }
    std::size_t pendingCount() const { return pending_.size(); }

    // What requests sent without options get (body cap, redirects, timeouts, TLS checks).
    HttpOptions& defaults() { return defaults_; }
    // Network transfers under way on the worker (for checks: it may change at once).
    std::size_t activeTransfers() const { return transport_->activeCount(); }

private:
    friend class WebRequest;
    void startNetwork(const std::shared_ptr<WebRequest>& request, const HttpOptions& options);

    HttpOptions defaults_;
    std::shared_ptr<HttpTransport> transport_;
    std::vector<std::shared_ptr<WebRequest>> pending_;
    std::vector<std::weak_ptr<WebRequest>> network_;
};

}  // namespace engine
