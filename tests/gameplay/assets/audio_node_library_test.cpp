/*
 * Plays sound effects through the library's static call inside a running engine and checks the
 * nodes that appear in the world. The static table and volume outlive a test, so the fixture
 * resets them on both sides of it. Tests that need sound first write a short silent WAV into the
 * resource folder, then step whole frames, which turns the clip's length into a countable number
 * of frames. Nodes are found by object name, and their source component tells volume, clip and
 * playing time.
 */
#include "gameplay/assets/audio_node_library.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "gameplay/assets/audio_player.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using engine::GameObject;

// A silent 16-bit mono WAV of the given length.
void writeSilentWav(const std::filesystem::path& file, double seconds) {
    constexpr std::uint32_t rate = 44100;
    // The cast drops any fraction. At 0.25 s this is 11025 frames, hence 22050 bytes of sample
    // data.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> b;
    // Writes the low byte first whatever the byte order of the host, as WAV requires: put(16, 4)
    // appends 16, 0, 0, 0.
    auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Copies exactly four characters and no terminator, so a shorter tag needs padding, as in "fmt
    // " with its space.
    auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
    id("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the data,
    // 22086 for a 0.25 s clip.
    put(36 + frames * 2, 4);
    id("WAVE");
    id("fmt ");
    put(16, 4);
    put(1, 2);  // integer PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    id("data");
    put(frames * 2, 4);
    b.resize(b.size() + frames * 2, 0);
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps newline translation away from the bytes. The temporary stream closes at
    // the end of this statement, so the file is complete when the function returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::ssize(b));
}

constexpr double kClipSeconds = 0.25;  // 15 frames at 60 fps

class AudioNodeLibraryTest : public sctest::EngineTest {
protected:
    AudioNodeLibraryTest() { AudioNodeLibrary::resetForTests(); }
    ~AudioNodeLibraryTest() override { AudioNodeLibrary::resetForTests(); }

    void writeBackClip() {
        writeSilentWav(engine().config().resourceFolder / "Audio" / "back.wav", kClipSeconds);
    }

    // Leaves out nodes already marked for destruction, which may still be listed in the world. The
    // result is a snapshot of raw pointers and should not be used after frames that may remove a
    // node.
    std::vector<GameObject*> nodes() {
        std::vector<GameObject*> out;
        for (GameObject* o : engine().world().allObjects()) {
            if (o->name() == "SFXAudioNode" && !o->isBeingDestroyed()) out.push_back(o);
        }
        return out;
    }
};

TEST_F(AudioNodeLibraryTest, TableIsFilledOnFirstUse) {
    EXPECT_FALSE(AudioNodeLibrary::initialized);
    EXPECT_TRUE(AudioNodeLibrary::idToSoundInfo.empty());
    EXPECT_FLOAT_EQ(AudioNodeLibrary::sfxVolume, 0.75f);
    // No WAV was written here, so the table has to fill even when the effect itself cannot play.
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    EXPECT_TRUE(AudioNodeLibrary::initialized);
    ASSERT_EQ(AudioNodeLibrary::idToSoundInfo.size(), 1u);
    EXPECT_EQ(AudioNodeLibrary::idToSoundInfo.at(SoundEffectId::BACK),
              (engine::Tuple<std::string, float>("back", 1.0f)));
}

TEST_F(AudioNodeLibraryTest, EffectPlaysOnANodeThatSurvivesSceneChanges) {
    writeBackClip();
    frames(1);
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    const auto found = nodes();
    ASSERT_EQ(found.size(), 1u);
    GameObject& node = *found[0];
    EXPECT_EQ(node.scene(), &engine().world().survivors()) << "the node is kept across scene changes";
    auto* source = node.getComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_NE(node.getComponent<AudioPlayer>(), nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f) << "sfxVolume 0.75 x the effect's 1.0";
    ASSERT_NE(source->clip, nullptr);
    EXPECT_NEAR(source->clip->length(), kClipSeconds, 1e-4);
}

TEST_F(AudioNodeLibraryTest, TwoEffectsPlayOnTwoNodesEachRemovedWhenItsOwnSoundEnds) {
    writeBackClip();
    // Uses up the engine's first frame, which has no length, so that the six frames below really
    // add up to 0.1 s.
    frames(1);
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    frames(6);  // 0.1 s later
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    const auto found = nodes();
    ASSERT_EQ(found.size(), 2u);
    ASSERT_NE(found[0], found[1]);
    // A Ref turns empty once its object is gone, which the loop below tests. The raw pointers in
    // found would dangle instead.
    engine::Ref<GameObject> first = found[0];
    engine::Ref<GameObject> second = found[1];
    // The order of objects in the world is not relied on: the source that has played longer
    // started first.
    if (first->getComponent<engine::AudioSource>()->time() <
        second->getComponent<engine::AudioSource>()->time()) {
        std::swap(first, second);
    }

    int firstGoneAfter = -1;
    int secondGoneAfter = -1;
    for (int frame = 1; frame <= 40; ++frame) {
        frames(1);
        // Keeps only the first frame at which the node is missing. A node that never goes stays at
        // -1 and fails the lower bounds below.
        if (firstGoneAfter < 0 && !first) firstGoneAfter = frame;
        if (secondGoneAfter < 0 && !second) secondGoneAfter = frame;
        if (frame == 7) {
            EXPECT_TRUE(first && second) << "both still sound 7 frames after the second started";
        }
    }
    // The first started 6 frames before the second; each lasts 15 frames.
    EXPECT_GE(firstGoneAfter, 9) << "the first node lives until its sound ends";
    EXPECT_LE(firstGoneAfter, 11);
    EXPECT_GE(secondGoneAfter, 15);
    EXPECT_LE(secondGoneAfter, 17);
    EXPECT_EQ(secondGoneAfter - firstGoneAfter, 6) << "each node ends with its own sound";
    EXPECT_TRUE(nodes().empty());
}

TEST_F(AudioNodeLibraryTest, EffectsStartedTogetherGetTheirOwnNodes) {
    writeBackClip();
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    const auto found = nodes();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0]->getComponent<engine::AudioSource>(), found[1]->getComponent<engine::AudioSource>());
    EXPECT_TRUE(found[0]->getComponent<engine::AudioSource>()->isPlaying());
    EXPECT_TRUE(found[1]->getComponent<engine::AudioSource>()->isPlaying());
    frames(20);
    EXPECT_TRUE(nodes().empty());
}

TEST_F(AudioNodeLibraryTest, NoNodeWithoutTheClip) {
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    EXPECT_TRUE(nodes().empty()) << "Audio/back is missing";
}

TEST_F(AudioNodeLibraryTest, NoNodeAtMasterVolumeZero) {
    writeBackClip();
    // The clip exists, so the zero volume is the one reason left for no node to appear.
    AudioNodeLibrary::sfxVolume = 0.0f;
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    EXPECT_TRUE(nodes().empty());
}

TEST_F(AudioNodeLibraryTest, NoNodeForAnEffectOutsideTheTable) {
    writeBackClip();
    AudioNodeLibrary::playNewInstanceOfSoundEffect(static_cast<SoundEffectId>(7));
    EXPECT_TRUE(nodes().empty());
}

TEST_F(AudioNodeLibraryTest, VolumeIsTheMasterTimesTheEffectsOwn) {
    writeBackClip();
    struct Case {
        float master;
        float own;
        float expected;
    };
    for (const Case& c : {Case{0.75f, 1.0f, 0.75f}, Case{0.5f, 1.0f, 0.5f}, Case{0.5f, 0.5f, 0.25f}}) {
        AudioNodeLibrary::resetForTests();
        // The table fills on first use after a reset, so this call has to come before its entry is
        // replaced. The 20 frames outlast the 15-frame clip, and the node count below then sees
        // only the second call's node.
        AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);  // fills the table
        frames(20);
        AudioNodeLibrary::sfxVolume = c.master;
        AudioNodeLibrary::idToSoundInfo.insert_or_assign(SoundEffectId::BACK,
                                                         engine::Tuple<std::string, float>("back", c.own));
        AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
        const auto found = nodes();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_FLOAT_EQ(found[0]->getComponent<engine::AudioSource>()->volume(), c.expected)
            << "master " << c.master << " x own " << c.own;
        frames(20);
    }
}

TEST_F(AudioNodeLibraryTest, NodeDestroyedElsewhereEndsItsRoutineQuietly) {
    writeBackClip();
    AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId::BACK);
    frames(3);
    ASSERT_EQ(nodes().size(), 1u);
    nodes()[0]->destroy();
    // Runs well past frame 15, where the sound would have ended, so a routine still waiting on the
    // destroyed node would have woken by then.
    frames(30);
    EXPECT_TRUE(nodes().empty());
    EXPECT_EQ(engine().routines().runningCount(), 0u) << "the waiting routine ended with its node";
}

}  // namespace
