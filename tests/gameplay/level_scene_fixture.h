// A small but complete level scene assembled in code, with the values a scene editor would set,
// and the content files a level reads (song clip, note file, paintings), for the level
// controller's scene tests. Header-only: the test program is built from *_test.cpp files alone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/particle_system_renderer.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/song_button.h"
#include "frontend/catalog/songs_list.h"
#include "frontend/catalog/user_data.h"
#include "gameplay/assets/asset_loader.h"
#include "gameplay/bullet.h"
#include "gameplay/chibiman.h"
#include "gameplay/cloud.h"
#include "gameplay/game_input_manager.h"
#include "gameplay/game_view_controller.h"
#include "gameplay/mask_texture.h"
#include "gameplay/paint_ball.h"
#include "gameplay/splash_particles.h"
#include "sdk/video_ads/video_ad_service.h"
#include "songcontent/midi_builder.h"
#include "support/engine_fixture.h"

// Reaches the level controller's private operations, for cases that are clearer called directly.
struct GameViewControllerTestAccess {
    static void fireBullet(GameViewController& c) { c.fireBullet(); }
    static void gameResults(GameViewController& c) { c.gameResults(); }
    static void nextSongButtonClick(GameViewController& c) { c.nextSongButtonClick(); }
    static void setupDominantColors(GameViewController& c) { c.setupDominantColors(); }
    // The span is a view: the bytes stay the caller's and have to live until the call returns.
    static void loadBinContents(GameViewController& c, std::span<const std::uint8_t> data) {
        c.LoadBinContents(data);
    }
    // Passes notes straight to the controller with no file read. The second argument is fixed at
    // 120.0f, so cases differ only in the notes; an empty optional is passed on as it is.
    static void deliverNotes(GameViewController& c,
                             std::optional<std::vector<GameViewController::NoteData>> notes) {
        c.onNotesDelivered(std::move(notes), 120.0f);
    }
    static std::int32_t hasColor(const GameViewController& c, const engine::Color& color,
                                 const std::vector<GameViewController::ColorCount>& pairs) {
        return c.hasColor(color, pairs);
    }
};

namespace sctest {

// Every log line written while it exists.
class LevelLog {
public:
    LevelLog() {
        // The listener captures this object's address, so the log must stay where it was built
        // until the destructor has removed the listener.
        id_ = engine::Log::addListener([this](const engine::LogEntry& entry) { entries.push_back(entry); });
    }
    ~LevelLog() { engine::Log::removeListener(id_); }
    // A copy would carry the same listener id and remove it a second time, while new lines still
    // went to the original.
    LevelLog(const LevelLog&) = delete;
    LevelLog& operator=(const LevelLog&) = delete;

    // Level and text must both match exactly; use hasPrefix() when the end of a message varies.
    bool has(engine::LogLevel level, const std::string& text) const {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const engine::LogEntry& e) { return e.level == level && e.message == text; });
    }
    // rfind() with position 0 can only match at the very start, so "Missing" finds "Missing clip"
    // but not "Clip Missing". An empty prefix matches any message of that level.
    bool hasPrefix(engine::LogLevel level, const std::string& prefix) const {
        return std::any_of(entries.begin(), entries.end(), [&](const engine::LogEntry& e) {
            return e.level == level && e.message.rfind(prefix, 0) == 0;
        });
    }
    // Counts this level alone; lines of a more severe level are not included.
    int count(engine::LogLevel level) const {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                              [&](const engine::LogEntry& e) { return e.level == level; }));
    }
    // In order of arrival. Public so that a test can read whole entries or clear the list between
    // steps.
    std::vector<engine::LogEntry> entries;

private:
    int id_ = 0;
};

// The objects of the level scene built last (weak: they go with the scene).
struct LevelScene {
    engine::Ref<GameViewController> level;
    engine::Ref<GameInputManager> aiming;
    engine::Ref<MaskTexture> mask;
    engine::Ref<engine::FixedJoystick> joystick;
    // The surface that gets painted in the 3D scene, not the root of the interface layer, which
    // GameInputManager also calls its canvas.
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> crosshair;
    engine::Ref<engine::GameObject> painting;
    engine::Ref<engine::SpriteMask> spriteMask;
    engine::Ref<engine::GameObject> paintBallTank;
    engine::Ref<engine::GameObject> chibiman;
    engine::Ref<engine::GameObject> muzzle;
    engine::Ref<engine::AudioSource> music;
    engine::Ref<SongButton> nextSong;
    engine::Ref<engine::Button> nextSongPlay;
    engine::Ref<engine::Button> home;
    engine::Ref<engine::Button> retry;
    engine::Ref<engine::Text> resultLabel;
    // A strong pointer, unlike the refs above: the test can still compare against this sprite
    // after the scene has gone.
    std::shared_ptr<engine::Sprite> adSprite;
    // What the templates made, in order.
    std::vector<engine::Ref<engine::GameObject>> balls;
    std::vector<engine::Ref<engine::GameObject>> bursts;
    // Holds the root objects. The visible marker is a child, so its place must be read from the
    // child.
    std::vector<engine::Ref<engine::GameObject>> locatorsMade;
    // Root objects again: the sprite and collider of a cloud sit in its "CloudBody" child, away
    // from the root.
    std::vector<engine::Ref<engine::GameObject>> cloudsLR;
    std::vector<engine::Ref<engine::GameObject>> cloudsRL;
};

namespace level {

using Bytes = std::vector<std::uint8_t>;

// A low rate keeps the files small: one second of mono 16-bit sound takes 16,000 data bytes.
inline constexpr int kSampleRate = 8000;
// The canvas: a quad of 10 x 8 scene units centred at (0, 3, 10), in front of the cannon's
// muzzle at (-0.1, 2.9, -1.6); the camera 30 units in front of it.
inline const engine::Vec3 kCanvasCentre{0.0f, 3.0f, 10.0f};
inline constexpr float kCanvasW = 10.0f;
inline constexpr float kCanvasH = 8.0f;
inline const engine::Vec3 kMuzzle{-0.1f, 2.9f, -1.6f};
// engine::ObjectTemplate::instantiate() puts a template's root at the origin, so the place a
// template gives its object lies in a child. The flying props wait off to the sides, out of the
// balls' way; the locators' markers lie just in front of the canvas.
inline const engine::Vec3 kCloudLROffset{-30.0f, 0.0f, 5.0f};
inline const engine::Vec3 kCloudRLOffset{30.0f, 0.0f, 5.0f};
// The canvas lies at z = 10 and the camera at z = -20, so a marker at 9 stands one unit nearer to
// the camera than the canvas.
inline constexpr float kLocatorMarkerZ = 9.0f;

// Creates missing parent folders first, since opening a stream does not, and replaces a file
// already there. The stream is a temporary, so it is flushed and closed when the statement ends
// and the file can be read on return.
inline void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A silent 16-bit mono WAV of `seconds`.
inline Bytes silentWav(float seconds) {
    // Rounded to whole frames: 0.5 s gives 4000 frames, thus 8000 data bytes and a file of 8044
    // bytes with its 44-byte header.
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * kSampleRate));
    Bytes b;
    // Writes the lowest byte first, as WAV requires on any host: put(8000, 4), which is 0x1F40,
    // appends 40 1F 00 00.
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto id = [&b](const char* s) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(s[i]));
    };
    id("RIFF");
    // The RIFF size leaves out its own 8-byte chunk header. The 36 is 4 bytes of "WAVE", 24 of the
    // format chunk and 8 of the data chunk's header.
    put(36 + frames * 2, 4);
    id("WAVE");
    id("fmt ");
    put(16, 4);
    put(1, 2);  // integer PCM
    put(1, 2);  // mono
    put(kSampleRate, 4);
    // Bytes per second, then bytes per frame, then bits per sample. The three must agree with each
    // other: 8000 frames of 2 bytes make 16,000 bytes per second.
    put(kSampleRate * 2, 4);
    put(2, 2);
    put(16, 2);
    id("data");
    put(frames * 2, 4);
    // Zero samples are silence in signed 16-bit PCM, so growing the buffer with zeros writes all
    // the sound data at once.
    b.resize(b.size() + frames * 2, 0);
    return b;
}

// A chart track of key 60 (the easy lane 0) with one note per time, at 1 ms per tick (1000 ticks
// per quarter at 60 beats per minute), so the easy difficulty holds exactly these notes.
inline Bytes notesFile(const std::vector<float>& times) {
    sctest::midi::Track track;
    // The tempo is in microseconds per quarter note: 1,000,000 is one second, and with the 1000
    // ticks per quarter given to file() below, a tick lasts 1 ms.
    track.tempo(0, 1000000);
    // Rounding matters because a float time such as 0.51 is seldom exact, and cutting off the
    // fraction could put a note one tick early. Here 0.51 s becomes tick 510.
    for (float t : times) track.note(static_cast<std::uint64_t>(std::lround(t * 1000.0f)), 60, 5);
    return sctest::midi::file(0, 1000, {track});
}

// n notes 10 ms apart from 0.5 s on.
inline std::vector<float> spacedTimes(int n, float first = 0.5f, float spacing = 0.01f) {
    std::vector<float> out;
    // Each time is worked out from its index instead of added to the one before, so rounding
    // errors do not build up over long lists. Three notes with the defaults fall at 0.5, 0.51 and
    // 0.52 s; n = 0 gives an empty list.
    for (int i = 0; i < n; ++i) out.push_back(first + spacing * static_cast<float>(i));
    return out;
}

// The pixels are given row by row and must number w * h. The float format keeps colour values as
// they were given, without rounding to 8 bits.
inline std::shared_ptr<engine::Texture2D> texture(int w, int h, const std::vector<engine::Color>& pixels) {
    auto t = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGBAFloat, false);
    t->setPixels(pixels);
    t->apply(false);
    return t;
}

inline std::shared_ptr<engine::Texture2D> flat(int w, int h, engine::Color c) {
    // Widening w before the multiplication makes the product a size_t, not an int.
    return texture(w, h, std::vector<engine::Color>(static_cast<std::size_t>(w) * h, c));
}

// A white disc on a clear square: the splash shape.
inline std::shared_ptr<engine::Texture2D> disc(int size) {
    std::vector<engine::Color> pixels(static_cast<std::size_t>(size) * size, engine::Color::clear());
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances are measured from pixel centres, hence the 0.5. With size 64 the radius is
            // 32: the corner pixel lies at (-31.5, -31.5), squared distance 1984.5 against 1024,
            // and stays clear, while the pixel in the middle of an edge has 992.5 and turns white.
            const float dx = static_cast<float>(x) + 0.5f - r;
            const float dy = static_cast<float>(y) + 0.5f - r;
            if (dx * dx + dy * dy <= r * r)
                pixels[static_cast<std::size_t>(y) * size + x] = engine::Color::white();
        }
    }
    return texture(size, size, pixels);
}

// The returned reference does not own the object. Callers place it after this, relative to its
// parent.
inline engine::GameObject& child(engine::GameObject& parent, const std::string& name) {
    engine::GameObject& o = engine::GameObject::create(name);
    o.transform().setParent(&parent.transform(), false);
    return o;
}

// An interface object with a rectangle, under `parent`.
inline engine::GameObject& uiObject(engine::GameObject& parent, const std::string& name, engine::Vec2 size,
                                    engine::Vec2 anchoredPosition) {
    engine::GameObject& o = child(parent, name);
    // The anchors are left at the component's defaults, so an object that hangs on a screen edge
    // has to set them itself, as the joystick does.
    auto& rect = o.addComponent<engine::RectTransform>();
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(anchoredPosition);
    return o;
}

inline engine::Image& decoration(engine::GameObject& o) {
    auto& image = o.addComponent<engine::Image>();
    // Without this a picture would catch touches meant for the controls beneath it; the score
    // overlay, for one, covers the whole screen.
    image.raycastTarget = false;
    return image;
}

// An animator with an idle state and one state per trigger, each reached from any state.
inline engine::Animator& animatorWithTriggers(engine::GameObject& o,
                                              const std::vector<std::string>& triggers) {
    auto& animator = o.addComponent<engine::Animator>();
    animator.addState("Idle", nullptr);
    for (const std::string& t : triggers) {
        animator.addState(t, nullptr);
        // State and trigger share one name, so setting "shoot" leads to the state "shoot" from
        // wherever the animator is. The states have no clip: tests can follow the state changes
        // but nothing moves.
        animator.addAnyStateTransition(t, t);
    }
    return animator;
}

inline engine::GameObject& soundObject(const std::string& name) {
    engine::GameObject& o = engine::GameObject::create(name);
    auto& source = o.addComponent<engine::AudioSource>();
    // A quarter of the sample rate is 2000 samples, which makes a sound of 0.25 s. It carries the
    // object's name, so a test can tell the sounds apart.
    source.clip = engine::AudioClip::create(name, kSampleRate / 4, 1, kSampleRate);
    source.playOnAwake = true;
    // Waits inactive with playOnAwake set, so that switching the object on is all it takes to play
    // the sound.
    o.setActive(false);
    return o;
}

}  // namespace level

// Base of the level tests. A test writes the content files of a song, sets useVideoAds or
// afterBuild if it needs to, then calls loadLevel() and drives the level through touches and
// frames. The constructor only registers the scenes and makes the shared textures; the objects in
// scene() exist once a level has been built.
class LevelSceneTest : public EngineTest {
protected:
    LevelSceneTest() {
        // These four keep static state that outlives a test, so each test begins by putting it
        // back.
        AssetLoader::resetForTests();
        UserData::resetForTests();
        SongsList::resetForTests();
        ImageList::resetForTests();
        // The builder runs at each load of the scene, so a level the controller loads again is
        // built afresh and scene() then refers to the new objects.
        engine().scenes().add("GameScene", [this](engine::Engine&) { buildLevelScene(); });
        engine().scenes().add("MenuScene", [](engine::Engine&) { engine::GameObject::create("Menu"); });
        // Made once per test and shared by the mask texture and the clouds. Two different sizes
        // let a test tell which splash was used.
        shapes_ = {level::disc(64), level::disc(48)};
        initialMask_ = level::flat(512, 512, engine::Color::clear());
    }
    ~LevelSceneTest() override {
        // Runs before the base fixture is torn down, so what the loader and the user data hold is
        // dropped first.
        AssetLoader::resetForTests();
        UserData::resetForTests();
    }
    LevelSceneTest(const LevelSceneTest&) = delete;
    LevelSceneTest& operator=(const LevelSceneTest&) = delete;

    // ---- content ----

    std::filesystem::path resources() const { return engine_->config().resourceFolder; }
    std::filesystem::path streaming() const { return engine_->config().streamingAssetsFolder; }
    // The returned id also serves as the base name of the song's clip and note files.
    static std::string song(int index) { return SongsList::getSongAt(index); }
    // Songs and paintings are paired by position: the song's index is used unchanged as the
    // painting's index.
    static std::string paintingOf(int songIndex) { return ImageList::getImageAt(songIndex); }

    void writeClip(const std::string& songId, float seconds) {
        level::writeFile(resources() / "Songs" / (songId + ".wav"), level::silentWav(seconds));
    }
    // Takes raw bytes, so a test can also write content that is no valid note file.
    void writeContent(const std::string& songId, const level::Bytes& bytes) {
        level::writeFile(streaming() / (songId + ".bin"), bytes);
    }
    void writeNotes(const std::string& songId, const std::vector<float>& times) {
        writeContent(songId, level::notesFile(times));
    }
    void writePng(const std::string& folder, const std::string& name, int w, int h,
                  const std::vector<engine::Color>& pixels) {
        // Eight bits per channel, so colours are rounded on their way through the file: 0.2 is
        // stored as 51 of 255. Compare loaded colours with a tolerance.
        engine::Texture2D t(w, h, engine::TextureFormat::RGBA32, false);
        t.setPixels(pixels);
        t.apply(false);
        std::filesystem::create_directories(resources() / folder);
        // A failed assertion leaves only this helper; the calling test goes on unless it checks
        // for the failure.
        ASSERT_TRUE(t.savePng(resources() / folder / (name + ".png"))) << folder << "/" << name;
    }
    void writeFlatPng(const std::string& folder, const std::string& name, int w, int h, engine::Color c) {
        writePng(folder, name, w, h, std::vector<engine::Color>(static_cast<std::size_t>(w) * h, c));
    }
    // Everything a level of the song at `songIndex` reads: its clip, notes, painting in the full
    // and small sizes, and the thumbnail of the song after it.
    void writeSongContent(int songIndex, float clipSeconds, const std::vector<float>& noteTimes,
                          bool smallPainting = true) {
        const std::string id = song(songIndex);
        writeClip(id, clipSeconds);
        writeNotes(id, noteTimes);
        const std::string painting = paintingOf(songIndex);
        writeFlatPng("Paintings", painting, 40, 30, {0.2f, 0.4f, 0.6f, 1.0f});
        // Passing false leaves the small painting out, for cases where only the full size exists.
        if (smallPainting) writeFlatPng("Paintings_Small", painting, 8, 6, {0.2f, 0.4f, 0.6f, 1.0f});
        // Wraps round at the end of the list, so the song after the last one is the first.
        const int next = (songIndex + 1) % SongsList::getSongsCount();
        // Yellow, unlike the blue of this song's own painting, so the two cannot be mistaken for
        // each other.
        writeFlatPng("Paintings_Menu", paintingOf(next), 16, 16, {0.9f, 0.9f, 0.1f, 1.0f});
    }

    // ---- the scene ----

    // Quick ads: initialised, loaded and over within a second.
    sdk::VideoAdsModule& ads() { return engine().module<sdk::VideoAdsModule>(); }
    void addVideoAds() {
        auto& module = engine().addModule(std::make_unique<sdk::VideoAdsModule>());
        module.settings().initializeSeconds = 0.1f;
        // All placements get the same times. Initialising, loading and showing add up to 0.1 + 0.2
        // + 0.5 = 0.8 s, and an ad can be skipped halfway through.
        for (auto& [name, placement] : module.settings().placements) {
            placement.loadSeconds = 0.2f;
            placement.durationSeconds = 0.5f;
            placement.skippableAfterSeconds = 0.25f;
        }
    }

    // Builds "GameScene"; it starts in the next frame.
    void buildLevel() {
        // Must come before the scene is loaded, so that the level finds the module. The check
        // keeps a second buildLevel() in one test from adding it twice.
        if (useVideoAds && !engine().findModule<sdk::VideoAdsModule>()) addVideoAds();
        engine().loadScene("GameScene");
    }
    // Builds "GameScene" and runs its first frame, in which the scene starts.
    void loadLevel() {
        buildLevel();
        frames(1);
    }
    GameViewController& level() {
        // The ref is weak and becomes empty when the scene goes, for example after a change to the
        // menu. Throwing then fails the test with a clear message instead of dereferencing null.
        GameViewController* c = scene_.level.get();
        if (!c) throw std::logic_error("no level scene");
        return *c;
    }
    LevelScene& scene() { return scene_; }
    // Needs a built level: unlike level(), it does not check the ref.
    MaskTexture& mask() { return *scene_.mask; }

    engine::InputModule& input() { return engine().module<engine::InputModule>(); }
    engine::Vec2 joystickCentre() {
        // The layout is brought up to date first, because the rectangle may be asked for before a
        // frame has laid out the interface.
        engine().module<engine::UiModule>().layoutNow();
        const engine::Rect r = scene_.joystick->rectTransform().screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // Puts a finger down on the joystick's centre and keeps it there for one frame.
    void touchJoystick() {
        // The finger stays down after this returns; lift it with input().releaseTouch(0).
        input().pressTouch(0, joystickCentre());
        frames(1);
    }
    // Starts the music with a first touch and lifts the finger again.
    void startPlaying() {
        touchJoystick();
        // On failure this returns early with the finger still down, and the calling test carries
        // on.
        ASSERT_FALSE(level().instructionsMode) << "a touch on the joystick starts the level";
        input().releaseTouch(0);
    }
    // Reads 0 when the scene and its source are gone, so it can be used in conditions that span a
    // scene change.
    float musicTime() { return scene_.music ? scene_.music->time() : 0.0f; }
    // The frame limit ends the wait when the condition never comes true, so a broken level fails a
    // test instead of hanging it.
    bool run(const std::function<bool()>& condition, int maxFrames = 1200) {
        return engine().runUntil(condition, maxFrames);
    }
    bool resultScreenShown() {
        // The label's own object is active from the start and only its parent, the result button,
        // is hidden, so the whole chain of parents has to be asked.
        return scene_.resultLabel && scene_.resultLabel->gameObject().activeInHierarchy();
    }
    std::string resultText() { return scene_.resultLabel ? scene_.resultLabel->text : std::string(); }

    // A canvas contact of a ball, with one contact point (or none).
    engine::Collision canvasContact(bool withPoint = true) {
        engine::Collision c;
        c.gameObject = scene_.canvas.get();
        // Half a unit right of and above the canvas centre and 0.1 in front of it, with the normal
        // pointing to the camera. On the 10 x 8 canvas that is 5% of the width and 6.25% of the
        // height off centre.
        if (withPoint) c.contacts.push_back({{0.5f, 3.5f, 9.9f}, {0.0f, 0.0f, -1.0f}});
        return c;
    }
    // A ball made from the level's template, not moving.
    engine::GameObject& makeBall(engine::Color color = {0.3f, 0.6f, 0.9f, 1.0f}) {
        // The canvas reaches up to y = 7, so at y = 20 the ball touches nothing, and without
        // gravity it stays there. Like a fired ball it is recorded in scene().balls.
        engine::GameObject* ball = level().bulletTemplate.instantiate({0.0f, 20.0f, -5.0f});
        ball->getComponent<Bullet>()->setColor(color);
        return *ball;
    }

    // Read by buildLevel(), so it has to be set before the first load; clearing it later does not
    // remove the module.
    bool useVideoAds = true;
    // Set before loadLevel to change the level scene as it is built.
    std::function<void(LevelScene&)> afterBuild;

private:
    void buildLevelScene();

    // Overwritten by each build. A reference from scene() stays valid, but the refs inside then
    // point to the new level.
    LevelScene scene_;
    std::vector<std::shared_ptr<engine::Texture2D>> shapes_;
    std::shared_ptr<engine::Texture2D> initialMask_;
};

// Builds the objects first and the controller last, since its fields point to nearly all of them.
// The links are plain addresses of objects in the scene, so each target has to exist before the
// line that links it.
inline void LevelSceneTest::buildLevelScene() {
    using engine::Color;
    using engine::GameObject;
    using engine::Vec2;
    using engine::Vec3;
    using level::child;
    using level::uiObject;
    // Forgets the previous level, including the lists of balls, bursts, locators and clouds, so a
    // test counts only what the current level made.
    scene_ = LevelScene{};
    // The template functions below run long after this method has returned. They capture this
    // pointer to a member of the fixture, which stays at the same address for the whole test.
    LevelScene* s = &scene_;

    GameObject& cameraObject = GameObject::create("Main Camera");
    cameraObject.transform().setPosition({0.0f, 3.0f, -20.0f});
    cameraObject.addComponent<engine::Camera>();

    GameObject& surface = GameObject::create("DrawingSurface");
    surface.transform().setPosition(level::kCanvasCentre);
    surface.transform().setLocalScale({level::kCanvasW, level::kCanvasH, 1.0f});
    surface.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad);
    // The size is in local units and is scaled with the object: 1 x 1 x 0.02 becomes 10 x 8 x
    // 0.02, a thin slab over the whole quad.
    surface.addComponent<engine::BoxCollider>().size = {1.0f, 1.0f, 0.02f};
    s->canvas = &surface;

    // The painting and its mask lie on the canvas, just in front of it.
    GameObject& painting = GameObject::create("Painting");
    painting.transform().setPosition(level::kCanvasCentre - Vec3(0.0f, 0.0f, 0.05f));
    // Only the parts of the painting that the sprite mask covers are drawn, which is how painted
    // areas come to show it.
    painting.addComponent<engine::SpriteRenderer>().maskInteraction =
        engine::SpriteMaskInteraction::VisibleInsideMask;
    s->painting = &painting;
    GameObject& maskLayer = GameObject::create("PaintingMask");
    maskLayer.transform().setPosition(level::kCanvasCentre - Vec3(0.0f, 0.0f, 0.05f));
    s->spriteMask = &maskLayer.addComponent<engine::SpriteMask>();

    GameObject& maskObject = GameObject::create("MaskTexture");
    auto& mask = maskObject.addComponent<MaskTexture>();
    // The texture is shared with the fixture, not copied here, so it is the same one after a
    // reload.
    mask.initial_mask = initialMask_;
    mask.splashes = shapes_;
    s->mask = &mask;

    GameObject& barrel = GameObject::create("CannonBarrel");
    barrel.transform().setPosition(level::kMuzzle);

    GameObject& character = GameObject::create("Chibiman");
    character.transform().setPosition({0.0f, 1.0f, -2.5f});
    level::animatorWithTriggers(character, {"shoot"});
    auto& chibi = character.addComponent<Chibiman>();
    GameObject& muzzle = child(character, "Muzzle");
    auto& muzzleBurst = muzzle.addComponent<engine::ParticleSystem>();
    // No emission on waking, no looping and no steady rate: the system gives one burst of three
    // particles when it is played.
    muzzleBurst.playOnAwake = false;
    muzzleBurst.looping = false;
    muzzleBurst.rateOverTime = 0.0f;
    muzzleBurst.bursts = {{0.0f, 3}};
    muzzleBurst.startLifetime = 0.1f;
    muzzle.addComponent<engine::ParticleSystemRenderer>();
    GameObject& backfire = child(character, "Backfire");
    chibi.shootParticleSystem = &muzzle;
    // The backfire has an animator of its own with the same trigger name as the character's, so a
    // shot has to trigger both.
    chibi.backfireAnimator = &level::animatorWithTriggers(backfire, {"shoot"});
    s->chibiman = &character;
    s->muzzle = &muzzle;

    GameObject& tank = GameObject::create("PaintBallTank");
    tank.transform().setPosition({3.0f, 0.0f, -2.0f});
    for (int i = 0; i < 4; ++i) {
        GameObject& ball = child(tank, "TankBall" + std::to_string(i));
        // Set in a row 0.3 apart, at x = 0, 0.3, 0.6 and 0.9 from the tank's origin.
        ball.transform().setLocalPosition({0.3f * static_cast<float>(i), 0.0f, 0.0f});
        ball.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
        ball.addComponent<PaintBall>();
    }
    s->paintBallTank = &tank;

    GameObject& musicObject = GameObject::create("Music");
    auto& music = musicObject.addComponent<engine::AudioSource>();
    // Silent at first: the music starts with the first touch, not with the scene.
    music.playOnAwake = false;
    s->music = &music;

    GameObject& light = GameObject::create("Light");
    level::animatorWithTriggers(light, {"dim"});

    std::vector<GameObject*> confetti;
    for (int i = 1; i <= 4; ++i) {
        GameObject& c = GameObject::create("Confetti" + std::to_string(i));
        c.addComponent<engine::ParticleSystem>().looping = false;
        // Hidden at first, like the sound objects below, so a test can tell that the level ended
        // by their becoming active.
        c.setActive(false);
        confetti.push_back(&c);
    }
    GameObject& success = level::soundObject("SuccessSound");
    GameObject& failure = level::soundObject("FailureSound");
    GameObject& drop = level::soundObject("DropSound");
    GameObject& fireworks = level::soundObject("FireworksSound");

    // The interface layer: 720 x 1280 reference units on the default 720 x 1280 screen.
    GameObject& root = GameObject::create("UI");
    root.addComponent<engine::CanvasRoot>();
    GameObject& cross = uiObject(root, "CrossHair", {64.0f, 48.0f}, {0.0f, 0.0f});
    level::decoration(cross);
    s->crosshair = &cross;
    GameObject& stickObject = uiObject(root, "Joystick", {200.0f, 200.0f}, {0.0f, 200.0f});
    stickObject.getComponent<engine::RectTransform>()->setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // Set again after the anchors have moved to the middle of the bottom edge, because the
    // position is measured from them: the joystick now sits 200 units above that edge.
    stickObject.getComponent<engine::RectTransform>()->setAnchoredPosition({0.0f, 200.0f});
    auto& stick = stickObject.addComponent<engine::FixedJoystick>();
    // Leaves touch as the only control, so input from a device on the test machine cannot move the
    // aim.
    stick.useKeyboardAndGamepad = false;
    s->joystick = &stick;

    GameObject& percentage = uiObject(root, "Percentage", {200.0f, 60.0f}, {0.0f, 560.0f});
    auto& percentageText = percentage.addComponent<engine::Text>();
    level::animatorWithTriggers(percentage, {"animateCenter", "animateCenterAndPulse"});

    GameObject& panel = uiObject(root, "InstructionsPanel", {600.0f, 300.0f}, {0.0f, -100.0f});
    level::decoration(panel);
    level::animatorWithTriggers(panel, {"endOfGame"});
    GameObject& instructionsImage = uiObject(panel, "InstructionsImage", {300.0f, 200.0f}, {0.0f, 0.0f});
    level::decoration(instructionsImage);
    GameObject& hand = uiObject(panel, "InstructionsHand", {80.0f, 80.0f}, {0.0f, -60.0f});
    level::decoration(hand);

    GameObject& overlay = uiObject(root, "ScoreOverlay", {720.0f, 1280.0f}, {0.0f, 0.0f});
    level::decoration(overlay).color = {0.0f, 0.0f, 0.0f, 0.5f};
    overlay.setActive(false);

    // The image stays a raycast target, unlike those of decoration(), because the button needs it
    // to catch touches. The buttons start hidden.
    auto button = [&](const std::string& name, Vec2 at) -> GameObject& {
        GameObject& o = uiObject(root, name, {160.0f, 80.0f}, at);
        o.addComponent<engine::Image>();
        o.addComponent<engine::Button>();
        o.setActive(false);
        return o;
    };
    GameObject& home = button("HomeButton", {-200.0f, -400.0f});
    GameObject& retry = button("RetryButton", {0.0f, -400.0f});
    s->home = home.getComponent<engine::Button>();
    s->retry = retry.getComponent<engine::Button>();

    GameObject& result = uiObject(root, "ResultButton", {400.0f, 100.0f}, {0.0f, 300.0f});
    level::decoration(result);
    GameObject& resultLabel = uiObject(result, "Label", {400.0f, 100.0f}, {0.0f, 0.0f});
    s->resultLabel = &resultLabel.addComponent<engine::Text>();
    result.setActive(false);

    GameObject& next = uiObject(root, "NextSongButton", {300.0f, 120.0f}, {200.0f, -400.0f});
    level::animatorWithTriggers(next, {"click"});
    auto& songButton = next.addComponent<SongButton>();
    // Covers the same 300 x 120 area as its parent, so a touch anywhere on the song button reaches
    // this one.
    GameObject& play = uiObject(next, "Play", {300.0f, 120.0f}, {0.0f, 0.0f});
    play.addComponent<engine::Image>();
    s->nextSongPlay = &play.addComponent<engine::Button>();
    GameObject& thumbnail = uiObject(next, "Thumbnail", {100.0f, 100.0f}, {-90.0f, 0.0f});
    GameObject& cover = uiObject(next, "Overlay", {100.0f, 100.0f}, {-90.0f, 0.0f});
    GameObject& title = uiObject(next, "Title", {180.0f, 40.0f}, {50.0f, 20.0f});
    GameObject& artist = uiObject(next, "Artist", {180.0f, 40.0f}, {50.0f, -20.0f});
    songButton.playButton = s->nextSongPlay.get();
    songButton.image = &level::decoration(thumbnail);
    songButton.overlay = &level::decoration(cover);
    songButton.songNameLabel = &title.addComponent<engine::Text>();
    songButton.artistLabel = &artist.addComponent<engine::Text>();
    s->adSprite =
        engine::Sprite::create(level::flat(8, 8, {1.0f, 0.8f, 0.0f, 1.0f}), {0.0f, 0.0f, 8.0f, 8.0f});
    // The same sprite is kept in the scene record, so a test can check by identity whether the ad
    // picture is shown.
    songButton.adButtonSprite = s->adSprite;
    s->nextSong = &songButton;
    next.setActive(false);
    GameObject& nextLabel = uiObject(root, "NextSongLabel", {300.0f, 40.0f}, {200.0f, -320.0f});
    nextLabel.addComponent<engine::Text>().text = "Next Song";
    nextLabel.setActive(false);

    GameObject& aimingObject = GameObject::create("GameInputManager");
    auto& aiming = aimingObject.addComponent<GameInputManager>();
    aiming.camera = &cameraObject;
    aiming.joystick = &stick;
    aiming.drawingSurface = &surface;
    aiming.cannonBarrel = &barrel;
    aiming.crossHair = &cross;
    // This is the root of the interface, while the surface to aim at goes in drawingSurface above.
    aiming.canvas = &root;
    aiming.chibiman = &character;
    s->aiming = &aiming;

    // The templates record what they make, so tests can follow every ball, burst and prop.
    const std::vector<std::shared_ptr<engine::Texture2D>> shapes = shapes_;
    // Clouds made from one template share its texture, as sprites of one imported texture do.
    auto cloudTemplate = [s, shapes](const std::string& name, Vec3 offset, bool leftToRight) {
        const auto cloudTexture = level::flat(64, 32, Color::white());
        // Captures by value, since the template outlives this method: the texture and the shapes
        // stay alive through their shared pointers, and s points to the fixture's member.
        return engine::ObjectTemplate(name, [=]() -> GameObject& {
            GameObject& o = GameObject::create(name);
            auto& cloud = o.addComponent<Cloud>();
            GameObject& body = child(o, "CloudBody");
            // The offset goes on the body because the root is placed by instantiate(). Anything
            // that looks for the cloud's sprite or collider must use the body.
            body.transform().setLocalPosition(offset);
            body.addComponent<engine::SpriteRenderer>().sprite =
                engine::Sprite::create(cloudTexture, {0.0f, 0.0f, static_cast<float>(cloudTexture->width()),
                                                      static_cast<float>(cloudTexture->height())});
            body.addComponent<engine::BoxCollider>().size = {0.64f, 0.32f, 0.2f};
            cloud.spriteObject = &body;
            cloud.splashes = shapes;
            (leftToRight ? s->cloudsLR : s->cloudsRL).emplace_back(&o);
            return o;
        });
    };

    GameObject& controllerObject = GameObject::create("GameViewController");
    auto& c = controllerObject.addComponent<GameViewController>();
    c.lightSource = &light;
    c.maskTexture = &mask;
    c.spriteMask = s->spriteMask.get();
    c.mainImage = &painting;
    c.percentCoveredText = &percentageText;
    c.joystick = &stickObject;
    c.crosshair = &cross;
    c.chibiman = &character;
    c.bulletTemplate = engine::ObjectTemplate("Bullet", [s]() -> GameObject& {
        GameObject& o = GameObject::create("Bullet");
        o.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
        o.transform().setLocalScale({0.3f, 0.3f, 0.3f});
        // The radius is scaled with the object: 0.5 x 0.3 makes a ball of radius 0.15, the same as
        // the visible sphere.
        o.addComponent<engine::SphereCollider>().radius = 0.5f;
        // Without gravity a ball keeps a straight path, so where it lands depends on its aim
        // alone.
        o.addComponent<engine::Rigidbody>().useGravity = false;
        o.addComponent<Bullet>();
        s->balls.emplace_back(&o);
        return o;
    });
    c.splashParticlesTemplate = engine::ObjectTemplate("SplashParticles", [s]() -> GameObject& {
        GameObject& o = GameObject::create("SplashParticles");
        auto& burst = o.addComponent<engine::ParticleSystem>();
        burst.looping = false;
        burst.rateOverTime = 0.0f;
        // One burst of four particles at time 0 and nothing after it; with a lifetime of 0.2 s
        // they are soon gone.
        burst.bursts = {{0.0f, 4}};
        burst.startLifetime = 0.2f;
        burst.duration = 0.2f;
        o.addComponent<engine::ParticleSystemRenderer>();
        o.addComponent<SplashParticles>();
        s->bursts.emplace_back(&o);
        return o;
    });
    c.locatorTemplate = engine::ObjectTemplate("Locator", [s]() -> GameObject& {
        GameObject& o = GameObject::create("Locator");
        GameObject& marker = child(o, "Marker");
        marker.transform().setLocalPosition({0.0f, 0.0f, level::kLocatorMarkerZ});
        marker.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad);
        s->locatorsMade.emplace_back(&o);
        return o;
    });
    // The fields are named for birds but are given clouds here; the last argument picks the list
    // in which they are recorded.
    c.birdLRTemplate = cloudTemplate("CloudLR", level::kCloudLROffset, true);
    c.birdRLTemplate = cloudTemplate("CloudRL", level::kCloudRLOffset, false);
    c.inputManager = &aiming;
    c.musicSource = &music;
    c.paintBallTank = &tank;
    c.confettiParticleSystem1 = confetti[0];
    c.confettiParticleSystem2 = confetti[1];
    c.confettiParticleSystem3 = confetti[2];
    c.confettiParticleSystem4 = confetti[3];
    c.instructionsPanel = &panel;
    c.instructionsImage = &instructionsImage;
    c.instructionsHand = &hand;
    c.successSound = &success;
    c.failureSound = &failure;
    c.dropSound = &drop;
    c.fireworksSound = &fireworks;
    c.scoreOverlay = &overlay;
    c.homeButton = &home;
    c.retryButton = &retry;
    c.resultButton = &result;
    c.nextSongButton = &next;
    c.nextSongLabel = &nextLabel;
    s->level = &c;

    // Runs when all links are set and before the scene's first frame, so a test can remove or
    // replace parts before the level starts. It runs again at each rebuild.
    if (afterBuild) afterBuild(*s);
}

}  // namespace sctest
