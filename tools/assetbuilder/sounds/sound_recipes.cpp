/*
 * Reads the sound effects' JSON into a SoundSet and checks it before anything is synthesised.
 * loadSoundSet fetches the text and passes it to parseSoundSet, which first fills all recipes,
 * leaving defaults where optional keys are absent, and then checks the ranges and the needs of
 * each kind. The synthesis code relies on these checks, for example on the two notes of "falling".
 * Failures surface as std::runtime_error.
 */
#include "assetbuilder/sounds/sound_recipes.h"

#include "engine/io/file_access.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace assets::sounds {

namespace {

// An absent key leaves the struct's default in place, while a value of the wrong type throws a
// JSON exception that parseSoundSet rewraps.
template <typename T>
void read(const nlohmann::json& j, const char* key, T& out) {
    if (j.contains(key)) {
        out = j.at(key).get<T>();
    }
}

constexpr std::array<const char*, 5> kKinds = {"blip", "jingle", "falling", "plop", "fireworks"};

}  // namespace

SoundSet parseSoundSet(const std::string& jsonText) {
    SoundSet set;
    try {
        const nlohmann::json doc = nlohmann::json::parse(jsonText);
        read(doc, "sampleRate", set.sampleRate);
        read(doc, "quality", set.quality);
        // The list itself and each sound's name and kind are required, so at() throws when one is
        // missing.
        for (const nlohmann::json& s : doc.at("sounds")) {
            SoundRecipe r;
            r.name = s.at("name").get<std::string>();
            r.kind = s.at("kind").get<std::string>();
            read(s, "duration", r.duration);
            read(s, "peak", r.peak);
            read(s, "frequency", r.frequency);
            read(s, "frequencyEnd", r.frequencyEnd);
            read(s, "notes", r.notes);
            read(s, "chord", r.chord);
            read(s, "step", r.step);
            read(s, "split", r.split);
            read(s, "bursts", r.bursts);
            read(s, "seed", r.seed);
            set.sounds.push_back(r);
        }
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("sounds.json: ") + e.what());
    }
    if (set.sampleRate < 8000 || set.sampleRate > 192000) {
        throw std::runtime_error("sounds.json: sampleRate must be 8000 to 192000");
    }
    if (set.quality < -0.1f || set.quality > 1.0f) {
        throw std::runtime_error("sounds.json: quality must be -0.1 to 1");
    }
    for (const SoundRecipe& r : set.sounds) {
        const std::string where = "sounds.json: sound '" + r.name + "': ";
        // The name becomes the output file's stem, so separators and dots are refused: "pop" gives
        // Resources/Audio/pop.ogg.
        if (r.name.empty() || r.name.find_first_of("/\\.") != std::string::npos) {
            throw std::runtime_error(where + "the name is not a plain file stem");
        }
        if (std::none_of(kKinds.begin(), kKinds.end(), [&](const char* k) { return r.kind == k; })) {
            throw std::runtime_error(where + "unknown kind '" + r.kind + "'");
        }
        if (r.duration <= 0 || r.duration > 10) {
            throw std::runtime_error(where + "duration must be 0 to 10 seconds");
        }
        // The upper limit keeps the loudest sample below full scale, which is 1.
        if (r.peak <= 0 || r.peak > 0.95) {
            throw std::runtime_error(where + "peak must be above 0 and at most 0.95");
        }
        if ((r.kind == "jingle" || r.kind == "falling") && r.notes.empty()) {
            throw std::runtime_error(where + "needs notes");
        }
        if (r.kind == "falling" && r.notes.size() != 2) {
            throw std::runtime_error(where + "needs exactly two notes");
        }
        // The default frequency is 0, so a missing key ends up here too. The pitch glide divides
        // by the frequency and needs it above zero.
        if ((r.kind == "blip" || r.kind == "plop") && r.frequency <= 0) {
            throw std::runtime_error(where + "needs a frequency");
        }
    }
    return set;
}

SoundSet loadSoundSet(const std::filesystem::path& file) {
    std::string error;
    const auto text = engine::FileAccess::readText(file, &error);
    if (!text) {
        throw std::runtime_error("cannot read " + file.string() + ": " + error);
    }
    return parseSoundSet(*text);
}

}  // namespace assets::sounds
