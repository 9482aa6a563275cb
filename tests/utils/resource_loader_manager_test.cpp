// The loader over local files (file:// URLs, no network): sprites cut from textures, the cache
// files and their names, the waiting sprite requests and the releasing operations.
#include "utils/resource_loader_manager.h"

#include "engine/assets/web_content.h"
#include "engine/backend/headless/headless_engine.h"
#include "support/engine_fixture.h"
#include "support/test_images.h"
#include "utils/download_file_util.h"
#include "utils/global_data.h"
#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using sctest::Bytes;
using utils::ResourceLoaderManager;

// Drives the loader through the running engine. Each helper starts a request and then runs the
// engine until a callback has answered, so tests can treat loading as one blocking call.
class ResourceLoaderTest : public sctest::EngineTest {
protected:
    ResourceLoaderManager& loader() { return ResourceLoaderManager::Instance(); }

    // A file:// URL for a file in the streaming folder holding `bytes`.
    std::string serve(const std::string& name, const Bytes& bytes) {
        // The name goes into the path and the URL unescaped, so a name such as "pic.png?v=2" is a
        // real file name on disk too. Serving a name again overwrites the file under the same URL.
        const fs::path path = engine().config().streamingAssetsFolder / name;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone is given the URL.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return "file://" + path.string();
    }
    // The limit ends the wait when the condition never comes true; callers then see the missing
    // result in their own checks.
    bool runUntil(const std::function<bool()>& condition) { return engine().runUntil(condition, 600); }

    // Returns null when no sprite arrives within the limit. A failed sprite download calls nobody
    // back, so failure shows here only as a wait that runs out. The cacheLocal flag matters only
    // for uncropped sprites.
    std::shared_ptr<engine::Sprite> sprite(const std::string& url, bool square, bool cacheLocal = false) {
        std::shared_ptr<engine::Sprite> got;
        auto keep = [&got](std::shared_ptr<engine::Sprite> s) { got = std::move(s); };
        if (square) {
            loader().DownloadSprite(url, keep);
        } else {
            loader().DownloadSpriteDefault(url, keep, cacheLocal);
        }
        runUntil([&] { return got != nullptr; });
        return got;
    }
    // Unlike sprite(), this stops waiting on failure too, because texture downloads have an error
    // callback. A null result with *failed still false means that neither callback came in time.
    std::shared_ptr<engine::Texture2D> texture(const std::string& url, bool* failed = nullptr) {
        std::shared_ptr<engine::Texture2D> got;
        bool error = false;
        loader().DownLoadTexture(
            url, [&got](auto t) { got = std::move(t); }, [&error] { error = true; });
        runUntil([&] { return got != nullptr || error; });
        if (failed) *failed = error;
        return got;
    }
};

TEST_F(ResourceLoaderTest, SquareSpritesAreTheLargestCentredSquare) {
    struct Case {
        int width, height;
        float side, x, y;
    };
    // The side is the shorter edge and the offset is half of what is left over: 300x200 gives side
    // 200 and x = 100 / 2 = 50. Halves go to the even neighbour, so 201x300 expects 99 / 2 = 49.5
    // to become 50, while 7x2 expects 5 / 2 = 2.5 to become 2.
    const Case cases[] = {
        {300, 200, 200, 50, 0}, {201, 300, 201, 0, 50}, {64, 64, 64, 0, 0}, {7, 2, 2, 2, 0}};
    for (const Case& c : cases) {
        const std::string url = serve(std::to_string(c.width) + "x" + std::to_string(c.height) + ".png",
                                      sctest::pngImage(c.width, c.height));
        auto s = sprite(url, true);
        ASSERT_TRUE(s) << url;
        EXPECT_EQ(s->rect().width, c.side) << url;
        EXPECT_EQ(s->rect().height, c.side) << url;
        EXPECT_EQ(s->rect().x, c.x) << url;
        EXPECT_EQ(s->rect().y, c.y) << url;
        EXPECT_EQ(s->pivot(), glm::vec2(0.5f, 0.5f)) << url;
        // Compares pointers, so an equal but newly cut sprite would fail.
        EXPECT_EQ(sprite(url, true), s) << url << ": kept and handed out again";
    }
    // The uncropped path must keep the full 300x200 rectangle that the square path would cut to
    // 200x200.
    auto whole = sprite(serve("whole.png", sctest::pngImage(300, 200)), false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rect().width, 300);
    EXPECT_EQ(whole->rect().height, 200);
}

TEST_F(ResourceLoaderTest, TheSameTextureAgainNeedsNoNewDownload) {
    const std::string url = serve("a.png", sctest::pngImage(10, 10));
    auto first = texture(url);
    ASSERT_TRUE(first);
    ASSERT_TRUE(loader().GetWWW(url)) << "the finished download is kept";
    // With the source gone, a second answer can only come from what the loader kept.
    fs::remove(engine().config().streamingAssetsFolder / "a.png");
    std::shared_ptr<engine::Texture2D> again;
    loader().DownLoadTexture(url, [&again](auto t) { again = std::move(t); });
    // No frame runs between the request and this check, so the callback must have been called
    // inside DownLoadTexture.
    EXPECT_EQ(again, first) << "handed out at once, from memory";
    // Removing the texture must also drop the finished request, or GetWWW would still hand it out.
    loader().RemoveTexture(url);
    EXPECT_FALSE(loader().GetWWW(url));
}

TEST_F(ResourceLoaderTest, CallersAskingWhileASpriteDownloadsAreAllTold) {
    const std::string url = serve("b.png", sctest::pngImage(20, 10));
    std::vector<std::shared_ptr<engine::Sprite>> told;
    // All three requests are made before a frame runs, so the later two find the first still
    // pending.
    for (int i = 0; i < 3; ++i)
        loader().DownloadSprite(url, [&told](auto s) { told.push_back(std::move(s)); });
    // The count is of URLs being waited for, not of callers: three callbacks on one URL count as
    // one.
    EXPECT_EQ(loader().WaitingCount(), 1u);
    runUntil([&] { return told.size() == 3; });
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], told[2]);
    EXPECT_EQ(loader().WaitingCount(), 0u);
}

TEST_F(ResourceLoaderTest, AFailedSpriteDownloadCanBeTriedAgain) {
    const fs::path path = engine().config().streamingAssetsFolder / "late.png";
    // The URL is built by hand because serve() would create the file, and the first attempt needs
    // it to be missing.
    const std::string url = "file://" + path.string();
    bool told = false;
    loader().DownloadSprite(url, [&told](auto) { told = true; });
    // Waits on the count because no callback reports the failure.
    runUntil([&] { return loader().WaitingCount() == 0; });
    EXPECT_EQ(loader().WaitingCount(), 0u) << "a failed download leaves nothing waiting";
    EXPECT_FALSE(told) << "a failed sprite download tells no callback";
    // Writes to the same path, so the URL that failed before now points at an image.
    serve("late.png", sctest::pngImage(4, 4));
    EXPECT_TRUE(sprite(url, true)) << "the URL loads once the file is there";
}

TEST_F(ResourceLoaderTest, ContentThatIsNoImageIsReportedAndNotKept) {
    // The file itself can be read, so the failure comes from decoding its four bytes and not from
    // the transfer.
    const std::string url = serve("fake.png", {'n', 'o', 'p', 'e'});
    bool failed = false;
    EXPECT_EQ(texture(url, &failed), nullptr);
    EXPECT_TRUE(failed) << "the error callback hears of it";
    EXPECT_FALSE(loader().GetWWW(url)) << "a body that is no image is not kept";
    serve("fake.png", sctest::pngImage(3, 3));
    EXPECT_TRUE(texture(url)) << "and the URL loads again once it serves an image";

    bool emptyFailed = false;
    // An empty URL fails inside the call: the error callback has run before the next line, without
    // a frame.
    loader().DownLoadTexture("", nullptr, [&emptyFailed] { emptyFailed = true; });
    EXPECT_TRUE(emptyFailed);
}

TEST_F(ResourceLoaderTest, CacheNamesAreDistinctSafeFileNames) {
    struct Case {
        std::string url;
        std::string tail;  // what the name ends with, after the digest
    };
    // The tail is an underscore and whatever follows the last slash, backslash or comma, with
    // characters unfit for file names turned into underscores: "pic.png?v=2" becomes
    // "_pic.png_v_2". Nothing after the separator means no tail at all. The first two URLs share a
    // tail, so only the digest keeps them apart.
    const Case cases[] = {
        {"http://a.example/x/img.png", "_img.png"},
        {"http://b.example/y/img.png", "_img.png"},
        {"http://a.example/pic.png?v=2", "_pic.png_v_2"},
        {"http://a.example/dir/", ""},
        {"http://a.example/dir\\..", "_.."},
        {"http://a.example/list,photo.jpg", "_photo.jpg"},
        {"http://a.example/a:b*c|d\"e<f>g", "_a_b_c_d_e_f_g"},
        {"..", "_.."},
    };
    std::set<std::string> names;
    const fs::path folder = fs::weakly_canonical(writableFolder());
    for (const Case& c : cases) {
        const std::string name = ResourceLoaderManager::GetCacheName(c.url);
        EXPECT_TRUE(names.insert(name).second) << c.url << " shares the cache name " << name;
        // The digest takes 16 characters, so "_img.png" with its 8 gives a name of 24.
        EXPECT_EQ(name.size(), 16 + c.tail.size()) << name;
        EXPECT_EQ(name.substr(16), c.tail) << c.url;
        const fs::path file = ResourceLoaderManager::GetCacheFilePath(name);
        // Resolving the path first exposes a name that climbs out through "..", since its parent
        // would then differ from the cache folder. The weak form also accepts files that do not
        // exist, as here.
        EXPECT_EQ(fs::weakly_canonical(file).parent_path(), folder) << c.url << " -> " << file;
        EXPECT_EQ(file.filename().string().find(".png.png"), std::string::npos) << file;
    }
    // An empty name must not resolve to the cache folder itself.
    EXPECT_EQ(ResourceLoaderManager::GetCacheFilePath(""), "");
    EXPECT_EQ(fs::path(ResourceLoaderManager::GetCacheFilePath("x_pic.png_v_2")).filename(), "x_pic.png_v_2")
        << "a name holding .png gets no second one";
    EXPECT_EQ(fs::path(ResourceLoaderManager::GetCacheFilePath("photo")).filename(), "photo.png");
}

TEST_F(ResourceLoaderTest, ACachedSpriteOutlivesTheSourceAndARestart) {
    const std::string url = serve("pic.png?v=2", sctest::pngImage(12, 8));
    auto first = sprite(url, false, true);
    ASSERT_TRUE(first);
    const std::string name = ResourceLoaderManager::GetCacheName(url);
    ASSERT_TRUE(loader().CheckExistCacheFile(name));
    EXPECT_EQ(fs::path(ResourceLoaderManager::GetCacheFilePath(name)).filename().string(), name)
        << "the name already holds .png";

    // Deleting the source and restarting the engine rules out both the original file and the
    // loader's memory, which leaves the cache file as the only place the sprite can come from.
    fs::remove(engine().config().streamingAssetsFolder / "pic.png?v=2");
    restartEngine();
    EXPECT_TRUE(loader().Sprites().empty()) << "a new engine's loader starts empty";
    auto cached = sprite(url, false, true);
    ASSERT_TRUE(cached) << "read back through the cache file";
    EXPECT_EQ(cached->rect().width, 12);
    // A sprite read from the cache is keyed by the cache file's URL, not by the URL that was asked
    // for.
    EXPECT_EQ(loader().Sprites().count(loader().GetPathFileCache(name)), 1u) << "kept under the file URL";
}

TEST_F(ResourceLoaderTest, ADamagedCacheFileIsReplacedFromTheSource) {
    const std::string url = serve("c.png", sctest::pngImage(9, 9));
    const std::string name = ResourceLoaderManager::GetCacheName(url);
    {
        // Half a PNG is in place before the first request, so the loader finds a cache file that
        // exists but does not decode. The enclosing scope closes the stream, so the bytes are on
        // disk before the loader looks.
        std::ofstream half(ResourceLoaderManager::GetCacheFilePath(name), std::ios::binary);
        const Bytes png = sctest::pngImage(9, 9);
        half.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size() / 2));
    }
    sctest::LogCapture log;
    auto s = sprite(url, false, true);
    ASSERT_TRUE(s) << "the source serves when the cache file does not read";
    EXPECT_EQ(s->rect().width, 9);
    // Reads the file directly, since going through the loader could return the copy it holds in
    // memory.
    auto again = engine::Texture2D::loadPng(ResourceLoaderManager::GetCacheFilePath(name));
    ASSERT_TRUE(again) << "the cache file was written again, whole";
    EXPECT_EQ(again->width(), 9);
}

TEST_F(ResourceLoaderTest, ARemovedTextureTakesItsSpritesWithIt) {
    const std::string url = serve("d.png", sctest::pngImage(30, 20));
    auto s = sprite(url, true);
    ASSERT_TRUE(s);
    // Holding the texture here lets the test inspect it after the loader has let go of it.
    auto t = loader().Textures().at(url);
    loader().RemoveTexture(url);
    // A destroyed texture reports a width of 1 in place of its 30.
    EXPECT_EQ(t->width(), 1) << "the texture is destroyed";
    EXPECT_TRUE(loader().Sprites().empty()) << "no sprite over a destroyed texture is handed out";
    auto fresh = sprite(url, true);
    ASSERT_TRUE(fresh);
    // The old sprite is still held by s, so its address cannot be reused and the pointer
    // comparison is reliable.
    EXPECT_NE(fresh, s);
    EXPECT_EQ(fresh->texture()->width(), 30);

    sctest::LogCapture log;
    // Removing an unknown URL is not an error for the caller; it only leaves a log message.
    loader().RemoveTexture("http://unknown/x.png");
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().message, "Unload Resource Not Find");
}

TEST_F(ResourceLoaderTest, DisposingADownloadForgetsItEverywhere) {
    const std::string url = serve("e.png", sctest::pngImage(5, 5));
    ASSERT_TRUE(sprite(url, true));
    // Keeps the request alive past its removal from the loader, so that its disposed state can be
    // checked.
    auto request = loader().GetWWW(url);
    ASSERT_TRUE(request);
    // Disposing reaches beyond the request: the texture made from it and the sprite cut from that
    // texture must leave their maps as well.
    loader().DisposeWWW(url, request);
    EXPECT_TRUE(request->isDisposed());
    EXPECT_FALSE(loader().GetWWW(url));
    EXPECT_TRUE(loader().Textures().empty());
    EXPECT_TRUE(loader().Sprites().empty());
}

TEST_F(ResourceLoaderTest, SoundAndPackagesAreFreedAndImagesKept) {
    const std::string image = serve("f.png", sctest::pngImage(5, 5));
    // The song is never played, so three bytes are enough.
    const std::string song = serve("song.mp3", {'I', 'D', '3'});
    const std::string pack = serve("pack.tar", sctest::tarArchive({{"a.png", sctest::pngImage(4, 4)}}));
    ASSERT_TRUE(texture(image));
    auto& util = utils::DownloadFileUtil::Instance();
    int finished = 0;
    util.OnDownloadFile(
        song, [&finished](auto) { ++finished; }, nullptr, 5, true);
    util.OnDownloadFile(
        pack, [&finished](auto) { ++finished; }, nullptr, 5, true);
    // Both downloads must have answered before the package is looked up.
    runUntil([&] { return finished == 2; });
    auto package = engine::WebContent::assetPackage(*loader().GetWWW(pack));
    ASSERT_TRUE(package);
    // Loaded before the release so that its destruction shows: the width drops from 4 to 1.
    auto asset = package->loadTexture("a.png");
    loader().FreeAudioAndAssetBundle();
    EXPECT_FALSE(package->isLoaded());
    EXPECT_EQ(asset->width(), 1) << "the package's assets go with it";
    EXPECT_FALSE(loader().GetWWW(song));
    EXPECT_FALSE(loader().GetWWW(pack));
    EXPECT_TRUE(loader().GetWWW(image)) << "images stay";
}

TEST_F(ResourceLoaderTest, FreeMemoryEmptiesTheMapsEvenWhenAReleaseFails) {
    const std::string image = serve("g.png", sctest::pngImage(6, 6));
    const std::string pack = serve("pack.tar", sctest::tarArchive({{"a.png", sctest::pngImage(4, 4)}}));
    auto s = sprite(image, true);
    ASSERT_TRUE(s);
    bool finished = false;
    utils::DownloadFileUtil::Instance().OnDownloadFile(
        pack, [&finished](auto) { finished = true; }, nullptr, 5, true);
    runUntil([&] { return finished; });
    // Someone unloaded the package already: releasing it again fails.
    engine::WebContent::assetPackage(*loader().GetWWW(pack))->unload(false);
    // No frame runs after this request, so it is still waiting when FreeMemory is called.
    loader().DownloadSprite("file:///missing/forever.png");
    sctest::LogCapture log;
    loader().FreeMemory();
    bool logged = false;
    for (const auto& e : log.entries()) {
        // rfind with position 0 tests for a prefix. The result accumulates over all entries
        // because other messages may surround the expected one.
        logged |= e.level == engine::LogLevel::Error && e.message.rfind("Unload Resource Exception:", 0) == 0;
    }
    EXPECT_TRUE(logged);
    // The failed release must not stop the clearing: the maps are emptied although one package
    // reported an error.
    EXPECT_TRUE(loader().GetLoader().empty());
    EXPECT_TRUE(loader().Textures().empty());
    EXPECT_TRUE(loader().Sprites().empty());
    EXPECT_EQ(loader().WaitingCount(), 1u) << "waiting sprite requests are left alone";
}

TEST_F(ResourceLoaderTest, OneDownloadObjectSurvivesEveryScene) {
    // The scene's setup function is empty, so it cannot add an object that would disturb the count
    // below.
    engine().scenes().add("Next", [](engine::Engine&) {});
    auto& util = utils::DownloadFileUtil::Instance();
    frames(1);
    // The twin has the same name and a GlobalData component like the real download object, yet it
    // must not outlive the scene.
    engine::GameObject& twin = engine::GameObject::create(util.gameObject().name());
    twin.addComponent<utils::GlobalData>();
    frames(1);
    EXPECT_TRUE(util.gameObject().getComponent<utils::GlobalData>());
    engine().loadScene("Next");
    frames(2);
    int kept = 0;
    // Counts by name, so a surviving twin would make it 2 and a lost original 0.
    for (engine::GameObject* o : engine().world().allObjects())
        kept += o->name() == util.gameObject().name() ? 1 : 0;
    EXPECT_EQ(kept, 1) << "the download object survives the scene change, its twin does not";
    EXPECT_TRUE(utils::DownloadFileUtil::IsInstanceValid());
}

}  // namespace

namespace {

// Gives these tests a suite name of their own while reusing the loader helpers.
class DownloadFileUtilTest : public ResourceLoaderTest {};

TEST_F(DownloadFileUtilTest, EmptyUrlsAndKeptDownloadsAnswerWithoutANewRequest) {
    auto& util = utils::DownloadFileUtil::Instance();
    int nones = 0;
    util.OnDownloadFile(
        "", [&nones](auto r) { nones += r ? 0 : 1; }, nullptr, 5, true);
    EXPECT_EQ(nones, 1) << "an empty URL is told none at once";

    const std::string url = serve("kept.png", sctest::pngImage(2, 2));
    std::shared_ptr<engine::WebRequest> first;
    util.OnDownloadFile(
        url, [&first](auto r) { first = std::move(r); }, nullptr, -3, true);
    ASSERT_TRUE(runUntil([&] { return first != nullptr; }));
    fs::remove(engine().config().streamingAssetsFolder / "kept.png");

    std::shared_ptr<engine::WebRequest> again;
    std::vector<float> progress;
    // The last argument is a delay in seconds, which applies even when the answer is already kept.
    util.OnDownloadFile(
        url, [&again](auto r) { again = std::move(r); }, [&progress](float p) { progress.push_back(p); }, 5,
        true, 3, 0.5f);
    frames(10);
    EXPECT_EQ(again, nullptr) << "still waiting its half second";
    ASSERT_TRUE(runUntil([&] { return again != nullptr; }));
    EXPECT_EQ(again, first) << "the kept download, not a new one";
    // A kept download reports progress once, as complete, with no steps in between.
    EXPECT_EQ(progress, std::vector<float>{1.0f});
}

// Uses no fixture because the engine must be built over a folder of the test's own choosing.
TEST(ResourceLoaderFolders, CacheFilesReadBackFromAFolderWithAwkwardCharacters) {
    sctest::TempDir dir;
    // Unescaped in a URL, "%41" would decode to "A" and "#1" would be cut off as a fragment, so
    // either would point at the wrong file.
    const fs::path folder = dir.path() / "my data %41 #1";
    auto engine = engine::headless::makeEngine(sctest::headlessConfig(folder));
    ResourceLoaderManager& loader = ResourceLoaderManager::Instance();
    auto texture = engine::Texture2D::loadPngFromMemory(sctest::pngImage(7, 5));
    ASSERT_TRUE(texture);
    ASSERT_TRUE(loader.SaveToLocalCacheFile(*texture, "x.png"));
    ASSERT_TRUE(fs::exists(folder / "x.png"));
    // Writing uses the plain path and reading uses this URL, so the round trip works only if both
    // name the same file.
    const std::string fileUrl = loader.GetPathFileCache("x.png");
    std::shared_ptr<engine::Texture2D> read;
    loader.DownLoadTexture(fileUrl, [&read](auto t) { read = std::move(t); });
    engine->runUntil([&] { return read != nullptr; }, 100);
    ASSERT_TRUE(read) << fileUrl;
    EXPECT_EQ(read->width(), 7);
}

}  // namespace
