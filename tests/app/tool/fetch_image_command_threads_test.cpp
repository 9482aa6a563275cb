// fetch-image downloads, caches and reuses an image from a local server, and says why when it
// cannot.
#include "engine/render/texture_2d.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

using sctest::HttpTestServer;

// Runs the real command-line tool as a separate process against a local HTTP server and judges it
// by its exit status, its JSON output, the written PNG and the number of requests the server saw.
// The runs of one test share a data folder and a server, so cached images and request counts carry
// over from one to the next.
struct ToolRun {
    int status = -1;
    std::string out;
};

ToolRun tool(const std::string& arguments) {
    // The arguments go through a shell, so callers must quote their paths. Standard error is
    // dropped to leave nothing but the tool's own output for the JSON parser.
    const std::string command =
        "SPLASHCANVAS_QUIET_LOG=1 '" SC_TOOL_PATH "' fetch-image " + arguments + " 2>/dev/null";
    ToolRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof(buffer), pipe)) run.out.append(buffer, n);
    // The output is read to its end before this wait; a tool still writing to a full pipe would
    // otherwise never finish.
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code. A tool ended by a signal gives -1, the same
    // as one that never started.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class FetchImageCommandTest : public ::testing::Test {
protected:
    std::string args(const std::string& path, const std::string& out, const std::string& extra) {
        // The extra options go in unquoted, so that "--sprite square" reaches the tool as two
        // arguments.
        return "'" + server_.url(path) + "' '" + (dir_.path() / out).string() + "' --data-dir '" +
               (dir_.path() / "data").string() + "' --json " + extra;
    }
    sctest::TempDir dir_;
    HttpTestServer server_;
};

TEST_F(FetchImageCommandTest, DownloadsCachesAndReusesAnImage) {
    server_.route("/p.png", HttpTestServer::Reply().withBody(sctest::asText(sctest::pngImage(30, 20))));
    struct Case {
        std::string extra;
        bool fromCache;
        int width, height, hits;
    };
    // The order matters, as the hits add up: the first run downloads (1), the second is served
    // from the cache (still 1), and the two without --cache ask the server again (2, then 3). The
    // square sprite cuts 30 x 20 down to its shorter side, 20 x 20.
    const Case cases[] = {{"--cache", false, 30, 20, 1},
                          {"--cache", true, 30, 20, 1},
                          {"--sprite square", false, 20, 20, 2},
                          {"", false, 30, 20, 3}};
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each run, so the image checked cannot be one left by an earlier run.
        const std::string out = "out" + std::to_string(n++) + ".png";
        const ToolRun run = tool(args("/p.png", out, c.extra));
        ASSERT_EQ(run.status, 0) << c.extra << ": " << run.out;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_TRUE(json["ok"].get<bool>()) << run.out;
        EXPECT_EQ(json["fromCache"].get<bool>(), c.fromCache) << c.extra;
        auto written = engine::Texture2D::loadPng(dir_.path() / out);
        ASSERT_TRUE(written) << c.extra;
        EXPECT_EQ(written->width(), c.width) << c.extra;
        EXPECT_EQ(written->height(), c.height) << c.extra;
        EXPECT_EQ(server_.hits("/p.png"), c.hits) << c.extra;
    }
}

TEST_F(FetchImageCommandTest, FailuresExitWithTheReason) {
    server_.route("/gone.png", HttpTestServer::Reply().withStatus(404));
    const ToolRun missing = tool(args("/gone.png", "x.png", ""));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("404"), std::string::npos) << missing.out;
    // The address still answers 404, so finding "--sprite" in the output shows that the bad option
    // is what was reported.
    const ToolRun badOption = tool(args("/gone.png", "x.png", "--sprite round"));
    EXPECT_EQ(badOption.status, 1);
    EXPECT_NE(badOption.out.find("--sprite"), std::string::npos) << badOption.out;
}

}  // namespace
