// Runs the loader's downloads: one waiting routine per download that reports progress, gives a
// stalled download up and tries it again a limited number of times. A scene-object singleton
// whose object survives scene changes (it carries GlobalData).
//
// A download counts as stalled when its progress has not moved for more than 10 x secondTimeout
// checks (about one a frame) and for at least secondTimeout seconds of real time: counted in
// checks alone, a window at 60 frames per second would give up a server that takes a second to
// send its first byte. A download given up is aborted before the next attempt starts.
#pragma once

#include "engine/io/web_request.h"
#include "utils/singleton_mono.h"

#include <functional>
#include <memory>
#include <string>

namespace utils {

class DownloadFileUtil final : public SingletonMono<DownloadFileUtil> {
public:
    using ResultCallback = std::function<void(std::shared_ptr<engine::WebRequest>)>;
    using ProcessCallback = std::function<void(float)>;
    // Seconds on a steady clock; tests replace it to decide when a stall has lasted long enough.
    using Clock = std::function<double()>;

    DownloadFileUtil();

    void start() override;

    // For an empty URL tells `resultCallback` none; otherwise starts a download (a negative
    // `secondTimeout` counts as 1) that first waits `wait` seconds.
    void OnDownloadFile(const std::string& url, ResultCallback resultCallback,
                        ProcessCallback processCallback, float secondTimeout, bool isCacheWWW,
                        int maxRetry = 3, float wait = 0.0f);
    // Starts the download again while `retryCount` < `maxRetry`, else tells `resultCallback` none.
    void RetryAttempDownloadFile(const std::string& url, ResultCallback resultCallback,
                                 ProcessCallback processCallback, float secondTimeout, bool isCacheWWW,
                                 int maxRetry, int retryCount);

    void SetStallClock(Clock clock) { stallClock = std::move(clock); }

private:
    struct Download {
        std::string url;
        ResultCallback resultCallback;
        ProcessCallback processCallback;
        float secondTimeout = 1.0f;
        bool isCacheWWW = false;
        int maxRetry = 3;
        int retryCount = 0;
        float wait = 0.0f;
    };
    engine::Routine DownloadRoutine(Download download);
    void Retry(const Download& download);
    bool StalledTooLong(const Download& download, int unDownLoadStep, double stalledSince) const;

    Clock stallClock;
};

}  // namespace utils
