// The loader against the scripted loopback server: downloads that succeed, fail, crawl, stall
// for a while or for ever, and the retries that follow. Stalls are decided by a clock the test
// moves, so no case depends on how fast the machine is.
#include "utils/resource_loader_manager.h"

#include "engine/io/web_request.h"
#include "support/engine_fixture.h"
#include "support/frames_until.h"
#include "support/http_test_server.h"
#include "support/test_images.h"
#include "utils/download_file_util.h"
#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using sctest::HttpTestServer;
using utils::DownloadFileUtil;
using utils::ResourceLoaderManager;
using Reply = HttpTestServer::Reply;

class ResourceLoaderHttpTest : public sctest::EngineTest {
protected:
    // The real stall clock would let a pause of a loaded machine (five seconds without a byte)
    // count as a stall and add a retry; held still, only the tests that move it see stalls.
    ResourceLoaderHttpTest() { useManualClock(); }

    ResourceLoaderManager& loader() { return ResourceLoaderManager::Instance(); }
    bool framesUntil(const std::function<bool()>& condition) {
        return sctest::framesUntil(engine(), condition);
    }

    struct TextureResult {
        std::shared_ptr<engine::Texture2D> texture;
        bool failed = false;
        bool told() const { return texture || failed; }
    };
    TextureResult texture(const std::string& url, bool needRetry = false, int maxRetry = 0) {
        auto result = std::make_shared<TextureResult>();
        loader().DownLoadTexture(
            url, [result](auto t) { result->texture = std::move(t); }, [result] { result->failed = true; },
            needRetry, maxRetry);
        EXPECT_TRUE(framesUntil([&] { return result->told(); })) << url;
        return *result;
    }
    // Waits until no transfer runs on the download worker; the bound only guards against a hang.
    bool workerIdle() {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (engine().module<engine::WebRequestModule>().activeTransfers() > 0) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A stall clock that the test moves by hand (clock_).
    void useManualClock() {
        DownloadFileUtil::Instance().SetStallClock([this] { return clock_; });
    }

    HttpTestServer server_;
    double clock_ = 0.0;
};

TEST_F(ResourceLoaderHttpTest, ImagesArriveOverHttpAndAreKept) {
    struct Case {
        std::string path;
        sctest::Bytes body;
        int width, height;
    };
    const Case cases[] = {{"/a.png", sctest::pngImage(40, 30), 40, 30},
                          {"/b.jpg", sctest::jpegImage(33, 17), 33, 17}};
    for (const Case& c : cases) {
        server_.route(c.path, Reply().withBody(sctest::asText(c.body)));
        const auto got = texture(server_.url(c.path));
        ASSERT_TRUE(got.texture) << c.path;
        EXPECT_EQ(got.texture->width(), c.width) << c.path;
        EXPECT_EQ(got.texture->height(), c.height) << c.path;
        EXPECT_EQ(texture(server_.url(c.path)).texture, got.texture) << c.path;
        EXPECT_EQ(server_.hits(c.path), 1) << c.path << ": the same texture again needs no new download";
    }
}

TEST_F(ResourceLoaderHttpTest, FailuresReachTheErrorCallbackAndLeaveNothingKept) {
    engine().module<engine::WebRequestModule>().defaults().maxBodyBytes = 4000;
    sctest::Bytes truncated = sctest::pngImage(64, 64);
    const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/r.png";
    server_.route("/missing.png", Reply().withStatus(404));
    server_.route("/corrupt.png", Reply().withBody("this is not a picture"));
    server_.route("/truncated.png",
                  Reply().withBody(sctest::asText(truncated)).truncatedAt(truncated.size() / 2));
    server_.route("/huge.png", Reply().withBody(std::string(10000, 'x')));
    server_.route("/loop.png", Reply().withStatus(302).redirectTo("/loop.png"));
    for (const std::string& url :
         {server_.url("/missing.png"), server_.url("/corrupt.png"), server_.url("/truncated.png"),
          server_.url("/huge.png"), server_.url("/loop.png"), refused}) {
        const auto got = texture(url);
        EXPECT_FALSE(got.texture) << url;
        EXPECT_TRUE(got.failed) << url;
        EXPECT_FALSE(loader().GetWWW(url)) << url;
        EXPECT_TRUE(loader().Textures().empty()) << url;
    }
    server_.route("/corrupt.png", Reply().withBody(sctest::asText(sctest::pngImage(2, 2))));
    EXPECT_TRUE(texture(server_.url("/corrupt.png")).texture) << "a URL that once failed loads again";
}

TEST_F(ResourceLoaderHttpTest, NeedRetryTriesWholeRoundsAgainAndSaysSo) {
    server_.route("/missing.png", Reply().withStatus(404));
    sctest::LogCapture log;
    const auto retries = [&log] {
        std::vector<std::string> lines;
        for (const auto& e : log.entries()) {
            if (e.message.rfind("retry: ", 0) == 0 && e.level == engine::LogLevel::Error)
                lines.push_back(e.message);
        }
        return lines;
    };
    bool failed = false;
    loader().DownLoadTexture(
        server_.url("/missing.png"), nullptr, [&failed] { failed = true; }, true, 2);
    // A round sends its request at once: the first here, each later one in the frame that logs its
    // retry. Before the next frame the request reaches the server and its 404 the worker, so the
    // routine sees the error in its first check after sending, however slowly the machine runs (an
    // error that arrives during one of the routine's pauses is tried again within the round).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!failed && std::chrono::steady_clock::now() < giveUp) {
        const int sent = 1 + static_cast<int>(retries().size());
        ASSERT_TRUE(server_.waitForHits("/missing.png", sent)) << "round " << sent << " asks the server";
        ASSERT_TRUE(workerIdle()) << "the answer of round " << sent << " reaches the worker";
        engine().runFrame();
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(server_.hits("/missing.png"), 3)
        << "an HTTP error ends a round at once; two more rounds follow";
    EXPECT_EQ(retries(), (std::vector<std::string>{"retry: 1", "retry: 0"}));
}

TEST_F(ResourceLoaderHttpTest, SlowProgressIsReportedAsItComes) {
    const sctest::Bytes png = sctest::jpegImage(300, 300);
    ASSERT_GT(png.size(), 3000u);
    server_.route("/slow.png", Reply().withBody(sctest::asText(png)).haltingAt({1000, 2000}));
    std::vector<float> reported;
    std::shared_ptr<engine::WebRequest> result;
    bool told = false;
    DownloadFileUtil::Instance().OnDownloadFile(
        server_.url("/slow.png"), [&](auto r) { result = std::move(r), told = true; },
        [&reported](float p) { reported.push_back(p); }, 60, false);
    const double size = static_cast<double>(png.size());
    for (float expected : {static_cast<float>(1000 / size), static_cast<float>(2000 / size)}) {
        ASSERT_TRUE(framesUntil([&] { return !reported.empty() && reported.back() == expected; }));
        server_.release("/slow.png");
    }
    ASSERT_TRUE(framesUntil([&] { return told; }));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->error().empty()) << result->error();
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end())) << "progress never goes back";
    EXPECT_EQ(server_.hits("/slow.png"), 1);
}

TEST_F(ResourceLoaderHttpTest, AServerSlowToAnswerIsWaitedForWhileTimeRemains) {
    server_.route("/late.png", Reply().withBody(sctest::asText(sctest::pngImage(8, 8))).holdingHeaders());
    int checks = 0;
    std::shared_ptr<engine::WebRequest> result;
    bool told = false;
    DownloadFileUtil::Instance().OnDownloadFile(
        server_.url("/late.png"), [&](auto r) { result = std::move(r), told = true; },
        [&checks](float) { ++checks; }, 5, false);
    ASSERT_TRUE(server_.waitForHalted("/late.png", 1));
    ASSERT_TRUE(framesUntil([&] { return checks > 200; })) << "far more than 51 checks without a byte";
    clock_ += 4.9;  // still under the 5 seconds
    ASSERT_TRUE(framesUntil([&] { return checks > 400; }));
    server_.release("/late.png");
    ASSERT_TRUE(framesUntil([&] { return told; }));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->error().empty()) << result->error();
    EXPECT_EQ(server_.hits("/late.png"), 1) << "no retry while the stall stayed under its seconds";
}

TEST_F(ResourceLoaderHttpTest, AStallThatNeverEndsIsGivenUpAfterItsChecksAndTriedThreeMoreTimes) {
    // Each read moves the clock ten seconds on, so the seconds are always used up and the count
    // of checks alone decides.
    DownloadFileUtil::Instance().SetStallClock([this] { return clock_ += 10.0; });
    server_.route("/stuck.png", Reply().withBody("x").holdingHeaders());
    int stalledChecks = 0;
    int results = 0;
    std::shared_ptr<engine::WebRequest> result;
    DownloadFileUtil::Instance().OnDownloadFile(
        server_.url("/stuck.png"), [&](auto r) { result = std::move(r), ++results; },
        [&stalledChecks](float p) { stalledChecks += p == 0.0f ? 1 : 0; }, 5, false);
    ASSERT_TRUE(framesUntil([&] { return results > 0; }));
    EXPECT_EQ(results, 1);
    EXPECT_EQ(result, nullptr) << "after four attempts the result callback gets none";
    EXPECT_EQ(stalledChecks, 4 * 50) << "each attempt gives up at its 51st check without progress";
    EXPECT_TRUE(framesUntil([this] {
        return engine().module<engine::WebRequestModule>().activeTransfers() == 0;
    })) << "the attempts given up were aborted, not left running";
}

TEST_F(ResourceLoaderHttpTest, AStallThatResumesInTimeFinishesInOneAttempt) {
    const sctest::Bytes png = sctest::pngImage(100, 100);
    server_.route("/pause.png", Reply().withBody(sctest::asText(png)).haltingAt({png.size() / 2}));
    std::shared_ptr<engine::Texture2D> got;
    loader().DownLoadTexture(server_.url("/pause.png"), [&got](auto t) { got = std::move(t); });
    ASSERT_TRUE(server_.waitForHalted("/pause.png", 1));
    const auto request = [&] { return loader().GetWWW(server_.url("/pause.png")); };
    engine().runFrames(100);  // stalled checks pile up; the clock says no time went by
    server_.release("/pause.png");
    ASSERT_TRUE(framesUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got->width(), 100);
    EXPECT_TRUE(request());
    EXPECT_EQ(server_.hits("/pause.png"), 1);
}

TEST_F(ResourceLoaderHttpTest, AStallPastItsSecondsIsRetriedAndThenServed) {
    server_.route("/flaky.png", Reply().withBody(sctest::asText(sctest::pngImage(6, 6))).holdingHeaders());
    std::shared_ptr<engine::Texture2D> got;
    loader().DownLoadTexture(server_.url("/flaky.png"), [&got](auto t) { got = std::move(t); });
    ASSERT_TRUE(server_.waitForHalted("/flaky.png", 1));
    engine().runFrames(60);
    clock_ += 5.0;
    // The first attempt is given up; the second gets its answer at once.
    server_.route("/flaky.png", Reply().withBody(sctest::asText(sctest::pngImage(6, 6))));
    ASSERT_TRUE(framesUntil([&] { return got != nullptr; }));
    EXPECT_EQ(server_.hits("/flaky.png"), 2);
}

}  // namespace
