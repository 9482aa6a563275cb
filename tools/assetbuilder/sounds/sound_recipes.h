// The sound effects' parameters, read from content/sounds/sounds.json: for each effect its kind
// of synthesis, length, peak level and the kind's own numbers (pitches, note times, seeds).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets::sounds {

struct SoundRecipe {
    std::string name;            // output file stem under Resources/Audio/
    std::string kind;            // "blip", "jingle", "falling", "plop", "fireworks"
    double duration = 1;         // seconds
    double peak = 0.7;           // largest sample magnitude after normalising
    double frequency = 0;        // Hz, for "blip" and "plop"
    double frequencyEnd = 0;     // Hz, the glide's end
    std::vector<int> notes;      // MIDI note numbers: the arpeggio ("jingle") or the two notes ("falling")
    std::vector<int> chord;      // MIDI notes of the jingle's final chord
    double step = 0.1;           // seconds between arpeggio notes
    double split = 0.4;          // seconds at which "falling" moves to its second note
    std::vector<double> bursts;  // start times of the fireworks' bangs
    std::uint64_t seed = 1;
};

struct SoundSet {
    int sampleRate = 44100;
    float quality = 0.5f;  // Ogg Vorbis quality, -0.1 to 1
    std::vector<SoundRecipe> sounds;
};

// Throws std::runtime_error with the reason when the file is missing or malformed.
SoundSet loadSoundSet(const std::filesystem::path& file);
SoundSet parseSoundSet(const std::string& jsonText);

}  // namespace assets::sounds
