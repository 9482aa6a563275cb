/*
 * Carries a request from get() to a finished state, by a queue for local paths or a worker
 * transfer for http(s) URLs. The module's beginFrame() moves both on: complete() reads a queued
 * file in one go, while poll() copies a transfer's counters and, at the end, its result. Every
 * route ends in finish(), and done_ then makes later complete(), poll() and abort() calls return
 * early. Local reads borrow HTTP codes: 200 for success, 404 for a file that cannot be read.
 */
#include "engine/io/web_request.h"

#include "engine/io/file_access.h"

#include <cmath>

namespace engine {
namespace {

constexpr const char* kAborted = "Request aborted";
// With no length named, progress is received / (received + this): half way at 64 KiB.
constexpr double kUnknownLengthScale = 64.0 * 1024.0;

bool isNetworkUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// A file:// URL's path with %XX escapes decoded; empty when the URL names another host.
std::string fileUrlPath(const std::string& url) {
    std::string rest = url.substr(7);
    // Cuts 9 characters, not 10, to keep the slash: "localhost/a.txt" becomes "/a.txt".
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (!rest.empty() && rest.front() != '/') return {};
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const std::string hex = rest.substr(i + 1, 2);
            char* end = nullptr;
            const long v = std::strtol(hex.c_str(), &end, 16);
            // Both characters must parse, so "%20" becomes a space while "%zz" stays as written.
            if (end == hex.c_str() + 2) {
                out.push_back(static_cast<char>(v));
                i += 2;
                continue;
            }
        }
        out.push_back(rest[i]);
    }
    return out;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::get(std::string url) {
    auto* module = Engine::current().findModule<WebRequestModule>();
    return get(std::move(url), module ? module->defaults() : HttpOptions{});
}

std::shared_ptr<WebRequest> WebRequest::get(std::string url, const HttpOptions& options) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
    auto* module = Engine::current().findModule<WebRequestModule>();
    // Without the module no frame start would pick the request up, so it finishes inside this
    // call.
    if (!module) {
        if (isNetworkUrl(request->url_)) {
            request->finish(0, "Cannot connect to destination host");
        } else {
            request->complete();
        }
    } else if (isNetworkUrl(request->url_)) {
        module->startNetwork(request, options);
    } else {
        module->enqueue(request);
    }
    return request;
}

WebRequest::~WebRequest() {
    abort();
}

float WebRequest::progress() const {
    if (done_) return 1.0f;
    if (received_ == 0) return 0.0f;
    if (expected_ > 0) return static_cast<float>(std::min(1.0, static_cast<double>(received_) / expected_));
    const double r = static_cast<double>(received_);
    return static_cast<float>(r / (r + kUnknownLengthScale));
}

void WebRequest::abort() {
    if (done_) return;
    if (transfer_) {
        // The transport is held weakly: once it is gone there is nothing to cancel, and the
        // request still finishes as aborted.
        if (auto transport = transport_.lock()) transport->cancel(transfer_);
        transfer_.reset();
    }
    finish(0, kAborted);
}

void WebRequest::dispose() {
    // Aborting first sets done_, so a file request still queued cannot refill bytes_ at the next
    // frame start.
    abort();
    disposed_ = true;
    bytes_.clear();
    bytes_.shrink_to_fit();
    content_.clear();
}

void WebRequest::finish(long status, std::string error) {
    responseCode_ = status;
    error_ = std::move(error);
    done_ = true;
}

void WebRequest::complete() {
    if (done_) return;
    std::string path = url_;
    if (url_.rfind("file://", 0) == 0) {
        path = fileUrlPath(url_);
        if (path.empty()) {
            finish(0, "Cannot connect to destination host");
            return;
        }
    }
    auto data = FileAccess::readBytes(path);
    if (!data) {
        finish(404, "Cannot open file: " + path);
        return;
    }
    bytes_ = std::move(*data);
    finish(200, {});
}

void WebRequest::poll() {
    if (done_ || !transfer_) return;
    const HttpSnapshot now = transfer_->snapshot();
    received_ = now.receivedBytes;
    expected_ = now.expectedBytes;
    if (!now.done) return;
    HttpTransfer::Result result = transfer_->takeResult();
    transfer_.reset();
    bytes_ = std::move(result.body);
    finish(result.status, std::move(result.error));
}

WebRequestModule::WebRequestModule() : transport_(std::make_shared<HttpTransport>()) {}

WebRequestModule::~WebRequestModule() = default;

void WebRequestModule::startNetwork(const std::shared_ptr<WebRequest>& request, const HttpOptions& options) {
    request->transfer_ = std::make_shared<HttpTransfer>(request->url_, options);
    request->transport_ = transport_;
    transport_->start(request->transfer_);
    // Held weakly, so dropping the last outside handle destroys the request and cancels its
    // transfer; queued file requests are held strongly until read.
    network_.push_back(request);
}

void WebRequestModule::beginFrame() {
    // The batch takes over the module's ownership of these requests and gives it up on return.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& r : batch) r->complete();
    std::erase_if(network_, [](const std::weak_ptr<WebRequest>& weak) {
        const auto request = weak.lock();
        if (!request) return true;
        request->poll();
        // Also true for a request aborted since the last frame, which poll() skips and this
        // removes.
        return request->isDone();
    });
}

}  // namespace engine
