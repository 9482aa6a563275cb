/*
 * Drives each download as a coroutine that polls its web request about once a frame.
 * OnDownloadFile starts the first attempt; the routine answers from the kept requests if it can,
 * otherwise it watches progress until the request is done, fails or stalls. A failed or stalled
 * attempt goes through Retry, which starts a new routine with a higher count or reports a null
 * result. Polling state is local to the routine, so every attempt starts with fresh counters.
 */
#include "utils/download_file_util.h"

#include "engine/core/game_object.h"
#include "utils/global_data.h"
#include "utils/resource_loader_manager.h"

#include <chrono>
#include <cmath>

namespace utils {
namespace {

// Stalled checks after which the routine pauses for a moment instead of checking every frame.
constexpr int kFreezeChecks = 20;
constexpr float kFreezePauseSeconds = 0.05f;

// Steady time never runs backwards, so changing the system clock cannot fake or hide a stall.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DownloadFileUtil::DownloadFileUtil() : stallClock(steadySeconds) {}

void DownloadFileUtil::start() {
    if (!gameObject().getComponent<GlobalData>()) gameObject().addComponent<GlobalData>();
}

void DownloadFileUtil::OnDownloadFile(const std::string& url, ResultCallback resultCallback,
                                      ProcessCallback processCallback, float secondTimeout, bool isCacheWWW,
                                      int maxRetry, float wait) {
    if (url.empty()) {
        if (resultCallback) resultCallback(nullptr);
        return;
    }
    // Zero is kept, and then the first check without movement already counts as a stall.
    if (secondTimeout < 0.0f) secondTimeout = 1.0f;
    startRoutine(DownloadRoutine(Download{url, std::move(resultCallback), std::move(processCallback),
                                          secondTimeout, isCacheWWW, maxRetry, 0, wait}));
}

void DownloadFileUtil::RetryAttempDownloadFile(const std::string& url, ResultCallback resultCallback,
                                               ProcessCallback processCallback, float secondTimeout,
                                               bool isCacheWWW, int maxRetry, int retryCount) {
    // With `maxRetry` 3 the counts run 0, 1, 2, 3, so four attempts are made before the null
    // result. Later attempts skip the initial wait.
    if (retryCount < maxRetry) {
        startRoutine(DownloadRoutine(Download{url, std::move(resultCallback), std::move(processCallback),
                                              secondTimeout, isCacheWWW, maxRetry, retryCount + 1, 0.0f}));
    } else if (resultCallback) {
        resultCallback(nullptr);
    }
}

void DownloadFileUtil::Retry(const Download& download) {
    RetryAttempDownloadFile(download.url, download.resultCallback, download.processCallback,
                            download.secondTimeout, download.isCacheWWW, download.maxRetry,
                            download.retryCount);
}

bool DownloadFileUtil::StalledTooLong(const Download& download, int unDownLoadStep,
                                      double stalledSince) const {
    // With `secondTimeout` 2 this needs at least the 21st unmoved check and 2 seconds since
    // progress last moved.
    return 10.0f * download.secondTimeout < static_cast<float>(unDownLoadStep) &&
           stallClock() - stalledSince >= download.secondTimeout;
}

engine::Routine DownloadFileUtil::DownloadRoutine(Download download) {
    if (download.wait > 0.0f) co_await engine::WaitForSeconds{download.wait};
    // Looked up after the wait, so a request kept in the meantime is still found. Here the result
    // is told before the progress of 1.
    if (auto kept = ResourceLoaderManager::Instance().GetWWW(download.url)) {
        if (download.resultCallback) download.resultCallback(kept);
        if (download.processCallback) download.processCallback(1.0f);
        co_return;
    }
    const std::shared_ptr<engine::WebRequest> request = engine::WebRequest::get(download.url);
    float cachePercent = 0.0f;
    int unDownLoadStep = 0;
    bool isFailDownload = false;
    int freezeTime = 0;
    double stalledSince = stallClock();
    while (true) {
        if (request->isDone()) {
            if (isFailDownload) {
                Retry(download);
                co_return;
            }
            if (download.isCacheWWW) ResourceLoaderManager::Instance().AddWWW(download.url, request);
            if (download.resultCallback) download.resultCallback(request);
            co_return;
        }
        const float progress = request->progress();
        // NaN equals nothing, itself included; without the second test it would pass as movement
        // and reset the stall count at every check.
        if (progress == cachePercent || std::isnan(progress)) {
            ++unDownLoadStep;
            if (StalledTooLong(download, unDownLoadStep, stalledSince)) {
                request->abort();
                Retry(download);
                co_return;
            }
            if (download.processCallback) download.processCallback(cachePercent);
            // Counts unmoved checks since the last pause; progress in between does not reset it.
            // The 21st one pauses the routine.
            if (++freezeTime > kFreezeChecks) {
                freezeTime = 0;
                co_await engine::WaitForSeconds{kFreezePauseSeconds};
            }
        } else {
            cachePercent = progress;
            // Both halves of the stall test restart together, since StalledTooLong needs the count
            // and the time to cover the same standstill.
            unDownLoadStep = 0;
            stalledSince = stallClock();
            if (download.processCallback) download.processCallback(progress);
        }
        // Only noted here: the retry waits until the request reports that it is done, unless a
        // stall ends the attempt first.
        if (!request->error().empty()) isFailDownload = true;
        co_await engine::NextFrame{};
    }
}

}  // namespace utils
