/*
 * Queues requests and answers them from local files at a frame start, turning failures into an
 * error text instead of throwing. A request is shared between its caller and the queue, and its
 * done flag is set last, once the outcome is filled in.
 */
#include "engine/io/web_request.h"

#include "engine/io/file_access.h"

namespace engine {
namespace {

// A file:// URL's path with %XX escapes decoded; empty when the URL names another host.
std::string fileUrlPath(const std::string& url) {
    std::string rest = url.substr(7);
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (!rest.empty() && rest.front() != '/') return {};
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const std::string hex = rest.substr(i + 1, 2);
            char* end = nullptr;
            const long v = std::strtol(hex.c_str(), &end, 16);
            // Both characters must be hex digits; otherwise the percent sign is kept as plain
            // text, as in "%zz".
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
    auto request = std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
    Engine& engine = Engine::current();
    // Without the module no frame would ever finish the request, so it is completed here and
    // returned already done.
    if (auto* module = engine.findModule<WebRequestModule>()) {
        module->enqueue(request);
    } else {
        request->complete();
    }
    return request;
}

void WebRequest::complete() {
    std::string path;
    if (url_.rfind("file://", 0) == 0) {
        path = fileUrlPath(url_);
        if (path.empty()) {
            error_ = "Cannot connect to destination host";
            done_ = true;
            return;
        }
    } else if (url_.rfind("http://", 0) == 0 || url_.rfind("https://", 0) == 0) {
        error_ = "Cannot connect to destination host";
        done_ = true;
        return;
    } else {
        path = url_;
    }
    auto data = FileAccess::readBytes(path);
    if (!data) {
        error_ = "Cannot open file: " + path;
        responseCode_ = 404;
    } else {
        bytes_ = std::move(*data);
        responseCode_ = 200;
    }
    done_ = true;
}

void WebRequestModule::beginFrame() {
    // The queue is emptied before the work starts, so a request added meanwhile waits for the next
    // frame.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& r : batch) r->complete();
}

}  // namespace engine
