// Web requests over HTTP against the scripted loopback server: results, errors, progress driven
// by the server's halts, and requests given up.
#include "engine/io/web_request.h"

#include "support/frames_until.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using sctest::HttpTestServer;
using Reply = HttpTestServer::Reply;

// The harness for the tests below: an engine with only the web request module added by hand,
// writing into a temporary folder, and a server on the same machine. GoogleTest builds a new
// fixture for each test, so routes and changed defaults do not leak from one test to the next.
class WebRequestHttpTest : public ::testing::Test {
protected:
    WebRequestHttpTest() : engine_(config()) {
        module_ = &engine_.addModule(std::make_unique<engine::WebRequestModule>());
    }

    // Called from the initializer list before engine_ exists, so it may touch only dir_, which is
    // already built by then.
    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.writableFolder = dir_.path();
        c.logToFile = false;
        return c;
    }

    bool framesUntil(const std::function<bool()>& condition) {
        return sctest::framesUntil(engine_, condition);
    }
    // Sends a GET and runs engine frames until it is done. The checks are EXPECT and not ASSERT
    // because ASSERT can only be used in functions returning void; after a timeout the caller
    // still gets the unfinished request.
    std::shared_ptr<engine::WebRequest> fetch(const std::string& url) {
        auto request = engine::WebRequest::get(url);
        EXPECT_FALSE(request->isDone()) << "never done inside the call that sent it: " << url;
        EXPECT_TRUE(framesUntil([&] { return request->isDone(); })) << url;
        return request;
    }

    // The order of these members matters: engine_ is built from config(), which reads dir_.path(),
    // so dir_ has to come first. Destruction runs the other way, so the folder outlives the
    // engine.
    sctest::TempDir dir_;
    engine::Engine engine_;
    engine::WebRequestModule* module_ = nullptr;
    HttpTestServer server_;
};

// Repeats the alphabet, so byte 0 is 'a', byte 25 is 'z' and byte 26 is 'a' again. Comparing
// against it shows lost or misplaced bytes, which a body of one repeated letter would hide.
std::string bodyOf(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
    return body;
}

TEST_F(WebRequestHttpTest, AnswersOfEveryKindReachTheRequest) {
    const std::string body = bodyOf(3000);
    // The limit sits between the two body sizes used here: 1500 bytes pass, 3000 do not.
    module_->defaults().maxBodyBytes = 2000;
    server_.route("/ok", Reply().withBody(body.substr(0, 1500)));
    server_.route("/missing", Reply().withStatus(404).withBody("no such picture"));
    server_.route("/moved", Reply().withStatus(302).redirectTo("/ok"));
    server_.route("/loop", Reply().withStatus(302).redirectTo("/loop"));
    // A redirect from HTTP to a local file must not be followed, so the request is expected to end
    // on the 302 itself with an error.
    server_.route("/to-file", Reply().withStatus(302).redirectTo("file:///etc/hostname"));
    server_.route("/big", Reply().withBody(body));
    // A chunked reply names no length up front, so the limit has to be noticed while bytes arrive.
    // The expected error is the same as for /big.
    server_.route("/big-chunked", Reply().withBody(body).chunked());
    // Cut at 700 of 1500 bytes, well under the limit, so the error here cannot come from the size
    // check.
    server_.route("/truncated", Reply().withBody(body.substr(0, 1500)).truncatedAt(700));
    // Nothing listens on this port, so no status line ever arrives and the expected response code
    // is 0.
    const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/x";
    const std::string capError = "Body larger than the limit of 2000 bytes";
    struct Case {
        std::string url;
        long status;
        std::string error;  // "*" for any non-empty text
        // Left empty where the body is not compared; the loop then skips the text check.
        std::string bytes;
    };
    const Case cases[] = {
        {server_.url("/ok"), 200, "", body.substr(0, 1500)},
        {server_.url("/missing"), 404, "HTTP/1.1 404 Not Found", "no such picture"},
        {server_.url("/moved"), 200, "", body.substr(0, 1500)},
        {server_.url("/loop"), 302, "*", ""},
        {server_.url("/to-file"), 302, "*", ""},
        {server_.url("/big"), 200, capError, ""},
        {server_.url("/big-chunked"), 200, capError, ""},
        {server_.url("/truncated"), 200, "*", ""},
        {refused, 0, "*", ""},
    };
    for (const Case& c : cases) {
        auto request = fetch(c.url);
        EXPECT_EQ(request->responseCode(), c.status) << c.url;
        if (c.error == "*") {
            EXPECT_FALSE(request->error().empty()) << c.url << " should fail";
        } else {
            EXPECT_EQ(request->error(), c.error) << c.url;
        }
        if (!c.bytes.empty()) {
            EXPECT_EQ(request->text(), c.bytes) << c.url;
        }
        // Progress ends at 1 for failures too, so a caller waiting on it does not hang on a bad
        // address.
        EXPECT_EQ(request->progress(), 1.0f) << c.url;
    }
    // Six hits are the first request plus at most five followed redirects.
    EXPECT_LE(server_.hits("/loop"), 6) << "redirects are limited";
    EXPECT_EQ(module_->activeTransfers(), 0u);
}

TEST_F(WebRequestHttpTest, ProgressFollowsTheBytesTheServerSent) {
    // The server stops after 1000 and again after 3000 bytes until released, so the byte counts
    // waited for below are held still while progress is read.
    server_.route("/slow", Reply().withBody(bodyOf(4000)).haltingAt({1000, 3000}));
    auto request = engine::WebRequest::get(server_.url("/slow"));
    EXPECT_EQ(request->progress(), 0.0f);
    ASSERT_TRUE(framesUntil([&] { return request->downloadedBytes() == 1000; }));
    // 1000 of 4000 bytes is 0.25 and 3000 is 0.75, both exact in a float, so plain equality works.
    EXPECT_EQ(request->progress(), 0.25f);
    EXPECT_EQ(request->expectedBytes(), 4000u);
    EXPECT_FALSE(request->isDone());
    server_.release("/slow");
    ASSERT_TRUE(framesUntil([&] { return request->downloadedBytes() == 3000; }));
    EXPECT_EQ(request->progress(), 0.75f);
    server_.release("/slow");
    ASSERT_TRUE(framesUntil([&] { return request->isDone(); }));
    EXPECT_TRUE(request->error().empty()) << request->error();
    EXPECT_EQ(request->bytes().size(), 4000u);
}

TEST_F(WebRequestHttpTest, WithoutANamedLengthProgressStillGrowsBelowOne) {
    // Without a total there is no exact fraction to expect, so only the order is checked: 0 <
    // first < second < 1.
    server_.route("/chunked", Reply().withBody(bodyOf(5000)).chunked().haltingAt({1000, 2000}));
    auto request = engine::WebRequest::get(server_.url("/chunked"));
    ASSERT_TRUE(framesUntil([&] { return request->downloadedBytes() == 1000; }));
    const float first = request->progress();
    server_.release("/chunked");
    ASSERT_TRUE(framesUntil([&] { return request->downloadedBytes() == 2000; }));
    const float second = request->progress();
    EXPECT_GT(first, 0.0f);
    EXPECT_GT(second, first);
    EXPECT_LT(second, 1.0f);
    server_.release("/chunked");
    ASSERT_TRUE(framesUntil([&] { return request->isDone(); }));
    EXPECT_EQ(request->bytes().size(), 5000u);
}

TEST_F(WebRequestHttpTest, ARequestGivenUpStopsItsTransfer) {
    server_.route("/never", Reply().withBody("x").holdingHeaders());
    auto aborted = engine::WebRequest::get(server_.url("/never"));
    auto dropped = engine::WebRequest::get(server_.url("/never"));
    // Both requests must have reached the server before they are given up, otherwise the test
    // could pass without a transfer ever having started.
    ASSERT_TRUE(server_.waitForHits("/never", 2));
    ASSERT_TRUE(framesUntil([&] { return module_->activeTransfers() == 2; }));
    aborted->abort();
    // Aborting finishes the request at once, with no frame run in between; the transfer itself may
    // need a few frames to go, hence the wait below.
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->error(), "Request aborted");
    // Lets go of the test's only pointer without calling abort(), the way a forgetful caller
    // would.
    dropped.reset();
    EXPECT_TRUE(framesUntil([&] { return module_->activeTransfers() == 0; }))
        << "an aborted or dropped request leaves no transfer running";
}

TEST_F(WebRequestHttpTest, CertificatesAreChecked) {
    HttpTestServer tls(HttpTestServer::Scheme::Https);
    tls.route("/ok", Reply().withBody("secret picture"));
    auto checked = fetch(tls.url("/ok"));
    EXPECT_NE(checked->error().find("certificate"), std::string::npos) << checked->error();
    EXPECT_TRUE(checked->bytes().empty());

    // A copy, so turning the check off touches only the request it is passed to and not the
    // module's defaults.
    engine::HttpOptions unchecked = module_->defaults();
    unchecked.verifyTls = false;
    auto trusting = engine::WebRequest::get(tls.url("/ok"), unchecked);
    ASSERT_TRUE(framesUntil([&] { return trusting->isDone(); }));
    EXPECT_EQ(trusting->text(), "secret picture")
        << "the same server answers once checks are off: " << trusting->error();
}

TEST_F(WebRequestHttpTest, DisposingReleasesTheBody) {
    server_.route("/ok", Reply().withBody("picture"));
    auto request = fetch(server_.url("/ok"));
    ASSERT_EQ(request->text(), "picture");
    // The int stands for content made from the body. After dispose() both the raw bytes and this
    // held object must be gone, while the request itself can still be asked.
    request->holdContent(std::make_shared<int>(7));
    request->dispose();
    EXPECT_TRUE(request->isDisposed());
    EXPECT_TRUE(request->bytes().empty());
    EXPECT_EQ(request->heldContent<int>(), nullptr);
}

}  // namespace
