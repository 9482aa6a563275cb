// Web requests that report progress, completion, an error text and the bytes received. They read
// files of the streaming-assets folder (plain paths) and file:// URLs; the result arrives at the
// start of a later frame, never during the call that sent the request, as with a real download.
#pragma once

#include "engine/core/engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class WebRequest final {
public:
    // Starts reading `url` (the request is queued on the current engine).
    static std::shared_ptr<WebRequest> get(std::string url);

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // Empty when the request succeeded.
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    std::uint64_t downloadedBytes() const { return bytes_.size(); }

    // Internal: completes the request (called by the module at a frame start).
    void complete();

private:
    friend class WebRequestModule;
    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    std::string url_;
    bool done_ = false;
    std::string error_;
    long responseCode_ = 0;
    std::vector<std::uint8_t> bytes_;
};

class WebRequestModule final : public EngineModule {
public:
    void beginFrame() override;
    void enqueue(std::shared_ptr<WebRequest> request) { pending_.push_back(std::move(request)); }
    std::size_t pendingCount() const { return pending_.size(); }

private:
    std::vector<std::shared_ptr<WebRequest>> pending_;
};

}  // namespace engine
