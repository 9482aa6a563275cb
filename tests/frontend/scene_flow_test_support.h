// Shared pieces of the scene-flow tests: a headless engine with the video advertisement
// stand-in, small scene builders that set the fields a scene editor would (fades with their end
// event, the logo, loading and menu behaviours, a song button template, a game scene with an
// exit button), packaged test resources, and helpers that run frames until a scene changes.
#pragma once

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/catalog/debug_flags.h"
#include "frontend/catalog/image_list.h"
#include "frontend/catalog/song_button.h"
#include "frontend/catalog/songs_list.h"
#include "frontend/catalog/user_data.h"
#include "frontend/exit_button.h"
#include "frontend/fade_transition.h"
#include "frontend/loading_scene.h"
#include "frontend/logo_scene.h"
#include "frontend/menu_scene.h"
#include "gameplay/assets/asset_loader.h"
#include "gameplay/assets/audio_node_library.h"
#include "sdk/video_ads/video_ad_service.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace flowtest {

using engine::GameObject;

// Both the length of the fade clip and the moment of its end event, so a scene is left this long
// after its fade begins.
inline constexpr float kFadeSeconds = 0.5f;
inline constexpr float kFrame = 1.0f / 60.0f;

// A silent 16-bit mono WAV of the given length.
inline void writeSilentWav(const std::filesystem::path& file, double seconds) {
    constexpr std::uint32_t rate = 8000;
    // One frame is one 2-byte sample: 3 seconds give 24000 frames and 48000 bytes of data.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> b;
    // Appends the lowest bytes first, as WAV requires, whatever the byte order of the machine:
    // put(8000, 4) writes 40 1F 00 00 in hexadecimal.
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Takes exactly four characters without the terminator, so a shorter name than that would read
    // past its end; hence the space in "fmt ".
    auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
    id("RIFF");
    // The size counts what follows this field: 36 bytes of header and then the samples. Three
    // seconds give 48036.
    put(36 + frames * 2, 4);
    id("WAVE");
    id("fmt ");
    // The length of the format fields that follow, up to the bits per sample.
    put(16, 4);
    put(1, 2);  // integer PCM
    put(1, 2);  // mono
    put(rate, 4);
    // Bytes per second, then bytes per frame and bits per sample. The three must agree with the
    // rate and the mono 16-bit format above.
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    id("data");
    put(frames * 2, 4);
    // For signed 16-bit samples zero is silence, so growing the buffer with zeros writes all of
    // the audio.
    b.resize(b.size() + frames * 2, 0);
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the function returns. The folder is created first because opening a stream doesn't
    // create it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::ssize(b));
}

// Creates missing folders and saves a texture of the given size. The tests look at the size and at
// whether the file exists, so no pixels are drawn.
inline void writePng(const std::filesystem::path& file, int width, int height) {
    std::filesystem::create_directories(file.parent_path());
    engine::Texture2D texture(width, height, engine::TextureFormat::RGBA32, false);
    texture.savePng(file);
}

// The fade as a scene editor sets it up: an empty resting state, a "fadeOut" trigger into a
// clip that raises "onFadeOutComplete" at its end, and the FadeTransition beside the animator.
inline engine::Animator& addFade(GameObject& object, const std::string& nextScene) {
    auto clip = std::make_shared<engine::AnimationClip>("FadeOut", kFadeSeconds, engine::WrapMode::Once);
    // The event sits exactly at the clip's end, so a fade that is held or cut short doesn't raise
    // it and the scene stays.
    clip->addEvent(kFadeSeconds, FadeTransition::kEndEvent);
    auto& animator = object.addComponent<engine::Animator>();
    // The resting state has no clip, and the tests expect to find the animator in it until
    // "fadeOut" is triggered.
    animator.addState("Idle", nullptr);
    animator.addState("FadeOut", clip);
    animator.addTransition("Idle", "fadeOut", "FadeOut");
    // An empty name leaves the component out altogether. The fade then still plays and raises its
    // event, but changes no scene.
    if (!nextScene.empty()) object.addComponent<FadeTransition>().transitionToSceneName = nextScene;
    return animator;
}

// Collects the engine log's lines while it lives.
class LogCapture {
public:
    LogCapture() {
        // The listener keeps a pointer to this object, which is why copying is deleted and why the
        // destructor must unregister it before the lines are destroyed.
        id_ = engine::Log::addListener([this](const engine::LogEntry& e) { lines.push_back(e.message); });
    }
    ~LogCapture() { engine::Log::removeListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Counts lines equal to the whole message; a line that merely contains it doesn't count.
    int count(const std::string& message) const {
        int n = 0;
        for (const auto& line : lines) n += line == message ? 1 : 0;
        return n;
    }

    std::vector<std::string> lines;

private:
    int id_ = 0;
};

// Base of the scene tests. It owns nothing of the scenes: builders are registered under a name and
// run when a test loads that scene, and the lookups below find the objects by name in whatever
// scene is active.
class SceneFlowTest : public sctest::EngineTest {
protected:
    SceneFlowTest() {
        resetClassWideState();
        // The engine takes ownership of the module and ads_ only borrows it, so ads() is valid
        // until the engine is destroyed. The plain "GameScene" added next gives the menu's fade a
        // scene to arrive in.
        ads_ = &engine().addModule(std::make_unique<sdk::VideoAdsModule>());
        engine().scenes().add("GameScene", [](engine::Engine&) { GameObject::create("GameMarker"); });
    }
    ~SceneFlowTest() override {
        // The menu of the last scene unregisters before the module goes.
        engine_.reset();
        // Reset after the engine is gone, so that nothing the scene's objects do while they are
        // destroyed is left for the next test.
        resetClassWideState();
    }

    // These classes keep their state in statics, which outlive an engine and would otherwise carry
    // unlocked songs or a chosen asset folder from one test to the next. A new class with such
    // state needs its reset here.
    static void resetClassWideState() {
        SongsList::resetForTests();
        ImageList::resetForTests();
        UserData::resetForTests();
        AssetLoader::resetForTests();
        AudioNodeLibrary::resetForTests();
        DebugFlags::enableImageSelection = false;
    }

    sdk::VideoAdsModule& ads() { return *ads_; }
    std::filesystem::path resources() const { return engine_->config().resourceFolder; }
    std::string sceneName() { return engine().world().activeScene().name(); }
    double now() const { return engine_->clock().time(); }

    // Runs frames until the active scene is `name`; the game time it took, or -1 after maxSeconds.
    double secondsUntilScene(const std::string& name, double maxSeconds = 10.0) {
        const double start = now();
        // Turns the limit into frames at 60 per second, plus one for rounding: 10 seconds give 601
        // frames and 3 seconds give 181.
        const int maxFrames = static_cast<int>(maxSeconds * 60.0) + 1;
        if (!engine().runUntil([&] { return sceneName() == name; }, maxFrames)) return -1.0;
        // Game time from the engine's clock, not real time, so the result doesn't depend on the
        // speed of the machine.
        return now() - start;
    }

    // The logo and loading scenes as assembled for the game, over the test's fades.
    void addLogoAndLoadingScenes(const std::string& logoNext, const std::string& loadingNext) {
        // The name is captured by copy because the builder runs at load time, after this function
        // has returned. The animator's address may be handed to LogoScene since both objects
        // belong to the same scene.
        engine().scenes().add("LogoScene", [logoNext](engine::Engine&) {
            GameObject& fade = GameObject::create("LogoFade");
            engine::Animator& animator = addFade(fade, logoNext);
            GameObject::create("LogoScene").addComponent<LogoScene>().fadeTransition = &animator;
        });
        engine().scenes().add("LoadingScene", [loadingNext](engine::Engine&) {
            GameObject& fade = GameObject::create("LoadingFade");
            engine::Animator& animator = addFade(fade, loadingNext);
            GameObject::create("LoadingScene").addComponent<LoadingScene>().fadeController = &animator;
        });
    }

    // A menu with every field set: music, fade towards "GameScene", the list content, the
    // painting selection panel and a song button template like the game's.
    void addMenuScene() {
        // The builder and the button template inside it keep a pointer to this fixture. That holds
        // because the fixture's destructor destroys the engine, and with it the scenes, before its
        // own members go.
        engine().scenes().add("MenuScene", [this](engine::Engine&) {
            GameObject& canvas = GameObject::create("Canvas");
            canvas.addComponent<engine::CanvasRoot>();
            GameObject& fade = GameObject::create("MenuFade");
            engine::Animator& fadeAnimator = addFade(fade, "GameScene");
            GameObject& content = uiChild("Content", canvas);
            GameObject& panelObject = uiChild("Panel", canvas);
            auto& panelImage = uiChild("PanelImage", panelObject).addComponent<engine::Image>();
            auto& previousButton = uiChild("Previous", panelObject).addComponent<engine::Button>();
            auto& nextButton = uiChild("Next", panelObject).addComponent<engine::Button>();
            // The label hangs on the canvas and not on the panel, so hiding the panel doesn't hide
            // it; the menu has to switch off both.
            GameObject& labelObject = uiChild("Label", canvas);
            labelObject.addComponent<engine::Text>().text = "Painting";

            GameObject& menuObject = GameObject::create("MenuScene");
            auto& music = menuObject.addComponent<engine::AudioSource>();
            // Without this the source could start by itself, and the tests couldn't tell that the
            // menu started the music.
            music.playOnAwake = false;
            auto& menu = menuObject.addComponent<MenuScene>();
            menu.fadeAnimator = &fadeAnimator;
            menu.musicSource = &music;
            menu.contentView = content.getComponent<engine::RectTransform>();
            menu.image = &panelImage;
            menu.previous = &previousButton;
            menu.next = &nextButton;
            menu.panel = &panelObject;
            menu.label = &labelObject;
            // The template is a function that builds a new button for each use, so the menu gets
            // separate objects for its 25 songs.
            menu.buttonTemplate =
                engine::ObjectTemplate("SongButton", [this]() -> GameObject& { return songButton(); });
        });
    }

    // Adds a game scene holding an exit button whose fade is its `animator`.
    void addGameSceneWithExitButton() {
        engine().scenes().add("GameScene", [](engine::Engine&) {
            GameObject& canvas = GameObject::create("Canvas");
            canvas.addComponent<engine::CanvasRoot>();
            GameObject& fade = GameObject::create("ExitFade");
            // The empty name leaves out the FadeTransition, so the end of this fade loads no scene
            // by itself.
            engine::Animator& animator = addFade(fade, "");
            GameObject& button = uiChild("ExitButton", canvas);
            auto& image = button.addComponent<engine::Image>();
            auto& control = button.addComponent<engine::Button>();
            auto& exit = button.addComponent<ExitButton>();
            exit.animator = &animator;
            exit.button = &image;
            // The handler holds a Ref rather than a bare pointer and asks it on each click, so a
            // click that comes when the exit button no longer exists does nothing.
            engine::Ref<ExitButton> target(&exit);
            control.onClick.subscribe([target] {
                if (ExitButton* e = target.get()) e->exitButtonAction();
            });
        });
    }

    // The song buttons the menu made, in list order.
    std::vector<SongButton*> songButtons() {
        // Follows the order of the content's children and skips those without a SongButton.
        // Without a "Content" object the result is empty rather than an error. The pointers belong
        // to the scene and end with it.
        std::vector<SongButton*> out;
        GameObject* content = GameObject::find("Content");
        if (!content) return out;
        for (engine::Transform* child : content->transform().children()) {
            if (auto* b = child->gameObject().getComponent<SongButton>()) out.push_back(b);
        }
        return out;
    }
    // Null outside the menu scene; the tests dereference the result, so they must have opened the
    // menu first.
    MenuScene* menu() {
        GameObject* object = GameObject::find("MenuScene");
        return object ? object->getComponent<MenuScene>() : nullptr;
    }
    engine::Animator* fadeAnimatorOf(const std::string& objectName) {
        GameObject* object = GameObject::find(objectName);
        return object ? object->getComponent<engine::Animator>() : nullptr;
    }

    // The song's music clip and a thumbnail for each song.
    void writeSongResources(int songs = 25) {
        for (int i = 0; i < songs; ++i) {
            // Three seconds outlast the one-second music fade, so a clip started with the menu is
            // still sounding when the fade is measured.
            writeSilentWav(resources() / "Songs" / (SongsList::getSongAt(i) + ".wav"), 3.0);
            // Thumbnails go by the painting's name and clips by the song's name; the shared index
            // i is what pairs them.
            writePng(resources() / "Paintings_Menu" / (ImageList::getImageAt(i) + ".png"), 4, 4);
        }
    }

    // Made with the first button and then shared by all later ones in the test, also across
    // reloads of the menu.
    std::shared_ptr<engine::Sprite> adSprite;

private:
    // Gives each child a RectTransform, which the menu's content view relies on: it is fetched
    // from "Content" without a check.
    static GameObject& uiChild(const std::string& name, GameObject& parent) {
        GameObject& object = GameObject::create(name);
        object.transform().setParent(&parent.transform(), false);
        object.addComponent<engine::RectTransform>();
        return object;
    }

    GameObject& songButton() {
        if (!adSprite) {
            auto texture = std::make_shared<engine::Texture2D>(2, 2);
            adSprite = engine::Sprite::create(texture, {0, 0, 2, 2});
        }
        GameObject& root = GameObject::create("SongButton");
        root.addComponent<engine::RectTransform>();
        // Shorter than the scene's fade of 0.5 seconds, so the click animation can end while the
        // menu is still visible.
        auto click = std::make_shared<engine::AnimationClip>("Click", 0.2f, engine::WrapMode::Once);
        auto& animator = root.addComponent<engine::Animator>();
        animator.addState("Idle", nullptr);
        animator.addState("Click", click);
        // Starts the click from whatever state the animator is in, so no separate transition from
        // "Idle" is needed.
        animator.addAnyStateTransition("click", "Click");
        GameObject& play = uiChild("Play", root);
        play.addComponent<engine::Image>();
        auto& playButton = play.addComponent<engine::Button>();
        auto& thumbnail = uiChild("Thumbnail", root).addComponent<engine::Image>();
        auto& overlay = uiChild("Overlay", root).addComponent<engine::Image>();
        auto& title = uiChild("Title", root).addComponent<engine::Text>();
        auto& artist = uiChild("Artist", root).addComponent<engine::Text>();
        // Added last, when the parts its fields point to exist. The root is returned without a
        // parent; the menu puts it into the content, where songButtons() looks for it.
        auto& songButton = root.addComponent<SongButton>();
        songButton.songNameLabel = &title;
        songButton.artistLabel = &artist;
        songButton.playButton = &playButton;
        songButton.image = &thumbnail;
        songButton.overlay = &overlay;
        songButton.adButtonSprite = adSprite;
        return root;
    }

    sdk::VideoAdsModule* ads_ = nullptr;
};

}  // namespace flowtest
