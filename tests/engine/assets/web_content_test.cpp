// A finished request's bytes as a texture, a sound clip or an asset package, decoded once and
// held by the request; bad bytes give nothing.
#include "engine/assets/web_content.h"

#include "support/engine_fixture.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using sctest::Bytes;

class WebContentTest : public sctest::EngineTest {
protected:
    // A finished request for a file holding `bytes`.
    std::shared_ptr<engine::WebRequest> served(const std::string& name, const Bytes& bytes) {
        const auto path = writableFolder() / name;
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the request reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto request = engine::WebRequest::get("file://" + path.string());
        // A single frame is expected to finish a request for a local file.
        frames(1);
        EXPECT_TRUE(request->isDone());
        return request;
    }
};

TEST_F(WebContentTest, ImagesDecodeOnceWhateverTheirFormat) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Both images have the same size and colours, so one set of checks serves both formats. The
    // limits of 0.9 and 0.1 leave room for JPEG's loss.
    const Case cases[] = {{"a.png", sctest::pngImage(30, 20)}, {"a.jpg", sctest::jpegImage(30, 20)}};
    for (const Case& c : cases) {
        auto request = served(c.name, c.bytes);
        auto texture = engine::WebContent::texture(*request);
        ASSERT_TRUE(texture) << c.name;
        EXPECT_EQ(texture->width(), 30) << c.name;
        EXPECT_EQ(texture->height(), 20) << c.name;
        // Red grows to the right on both, whatever the format's row order.
        EXPECT_GT(texture->getPixel(29, 10).r, 0.9f) << c.name;
        EXPECT_LT(texture->getPixel(0, 10).r, 0.1f) << c.name;
        EXPECT_GT(texture->getPixel(10, 19).g, 0.9f) << c.name << ": row 0 is the bottom";
        // Compares pointers: the second call must return the very texture held by the request, not
        // an equal copy.
        EXPECT_EQ(engine::WebContent::texture(*request), texture) << c.name << ": decoded once";
    }
}

// A mono 16-bit WAV file of `frames` samples at 8000 Hz.
Bytes wavSound(std::uint32_t frames) {
    Bytes out;
    // Copies exactly four characters, so a shorter chunk name needs its padding space, as in "fmt
    // ".
    auto text = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
    // Writes the lowest byte first, as WAV requires: 8000 is 0x1F40 and goes out in four bytes as
    // 40 1F 00 00.
    auto number = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    text("RIFF");
    // The RIFF size leaves out its own first 8 bytes. With 800 samples it is 36 + 1600 = 1636 in a
    // file of 1644 bytes.
    number(36 + frames * 2, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    // The format fields in order: PCM, one channel, 8000 samples a second, 16000 bytes a second, 2
    // bytes a frame, 16 bits a sample. The rates must agree: 8000 * 2 = 16000.
    number(1, 2);
    number(1, 2);
    number(8000, 4);
    number(16000, 4);
    number(2, 2);
    number(16, 2);
    text("data");
    number(frames * 2, 4);
    // Alternates 8192 and -8192, the latter being 0xE000 read as a signed 16-bit value, which is a
    // quarter of full scale.
    for (std::uint32_t i = 0; i < frames; ++i) number(i % 2 == 0 ? 0x2000 : 0xE000, 2);
    return out;
}

TEST_F(WebContentTest, SoundDecodesIntoAClipHeldByTheRequest) {
    auto request = served("beep.wav", wavSound(800));
    auto clip = engine::WebContent::audioClip(*request);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->frames(), 800);
    EXPECT_EQ(request->heldContent<engine::AudioClip>(), clip);
    request->dispose();
    // The local clip pointer still keeps the clip object alive; what must be gone is the request's
    // own hold on it.
    EXPECT_EQ(request->heldContent<engine::AudioClip>(), nullptr) << "released with the request";
    EXPECT_EQ(engine::WebContent::audioClip(*request), nullptr) << "nothing is decoded from a disposed request";
}

TEST_F(WebContentTest, BytesThatAreNotTheContentGiveNothing) {
    Bytes jpeg = sctest::jpegImage(40, 40);
    // Cutting the file in half keeps its valid start, so the bytes are recognised as an image and
    // the decoder fails only when the data runs out.
    jpeg.resize(jpeg.size() / 2);
    Bytes png = sctest::pngImage(40, 40);
    png.resize(png.size() / 2);
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    // Each input goes through all three decoders, since content of the wrong kind must give null
    // just as damaged content does.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"half.jpg", jpeg}, {"half.png", png}, {"text.txt", text}}) {
        auto request = served(name, bytes);
        EXPECT_EQ(engine::WebContent::texture(*request), nullptr) << name;
        EXPECT_EQ(engine::WebContent::audioClip(*request), nullptr) << name;
        EXPECT_EQ(engine::WebContent::assetPackage(*request), nullptr) << name;
    }
    // No such file was written, so this request ends in failure.
    auto failed = engine::WebRequest::get((writableFolder() / "missing.png").string());
    frames(1);
    EXPECT_EQ(engine::WebContent::texture(*failed), nullptr) << "a failed request has no content";
}

TEST_F(WebContentTest, APackageHandsOutItsAssetsUntilUnloaded) {
    const Bytes png = sctest::pngImage(8, 4);
    const Bytes archive = sctest::tarArchive({{"Sprites/icon.png", png}, {"notes.txt", {'h', 'i'}}});
    auto request = served("pack.tar", archive);
    auto package = engine::WebContent::assetPackage(*request);
    ASSERT_TRUE(package);
    // The names come in archive order, with their folders.
    EXPECT_EQ(package->names(), (std::vector<std::string>{"Sprites/icon.png", "notes.txt"}));
    EXPECT_EQ(package->loadBytes("notes.txt"), (Bytes{'h', 'i'}));
    auto icon = package->loadTexture("Sprites/icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 8);
    // The same pointer again: a texture is decoded once and then shared.
    EXPECT_EQ(package->loadTexture("Sprites/icon.png"), icon);
    EXPECT_EQ(package->loadTexture("missing.png"), nullptr);
    // Only the icon counts. Reading raw bytes and asking for a missing texture add nothing.
    EXPECT_EQ(package->loadedAssetCount(), 1u);

    package->unload(true);
    EXPECT_FALSE(package->isLoaded());
    // The pointer stays usable, but its pixels are gone and the texture shrinks to a width of 1.
    EXPECT_EQ(icon->width(), 1) << "an asset taken from the package is emptied with it";
    EXPECT_EQ(package->loadBytes("notes.txt"), std::nullopt);
    // A package can be unloaded only once; a second call throws, whichever argument it is given.
    EXPECT_THROW(package->unload(false), std::logic_error);
}

TEST_F(WebContentTest, UnloadingOnlyThePackageKeepsTheAssetsTaken) {
    auto request = served("pack.tar", sctest::tarArchive({{"a.png", sctest::pngImage(6, 6)}}));
    auto package = engine::WebContent::assetPackage(*request);
    ASSERT_TRUE(package);
    auto texture = package->loadTexture("a.png");
    package->unload(false);
    EXPECT_EQ(texture->width(), 6);
    // Even a texture loaded earlier is no longer handed out, although the caller's copy of the
    // pointer still works.
    EXPECT_EQ(package->loadTexture("a.png"), nullptr);
}

TEST_F(WebContentTest, DamagedArchivesAreRefused) {
    // 700 bytes of content need more than one 512-byte tar block, which leaves room to cut inside
    // the member.
    Bytes good = sctest::tarArchive({{"a.txt", Bytes(700, 'x')}});
    Bytes badSum = good;
    // Byte 0 belongs to the member's name. Flipping one bit turns 'a' (0x61) into 0x60, so the
    // header's stored checksum is off by one.
    badSum[0] ^= 1;
    Bytes cut = good;
    // Keeps the whole 512-byte header but only 100 of the 700 bytes it promises.
    cut.resize(512 + 100);
    // The last case is two zero blocks, tar's end marker with no members before it, and is refused
    // as well.
    for (const auto& [what, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"checksum", badSum}, {"cut member", cut}, {"empty", Bytes(1024, 0)}}) {
        std::string error;
        EXPECT_EQ(engine::AssetPackage::fromBytes(bytes, error), nullptr) << what;
        // A refusal must also give its reason, so that the caller has something to report besides
        // null.
        EXPECT_FALSE(error.empty()) << what;
    }
}

}  // namespace
