/*
 * Turns a sound recipe into mono samples, and those samples into Ogg Vorbis bytes. synthesize
 * starts from a silent buffer of the recipe's length, picks one function by the recipe's kind to
 * add tones and noise bursts into it, and normalises the sum last. The gains inside those
 * functions therefore only set the balance between layers, while the recipe's peak sets the final
 * level. Randomness comes from the recipe's seed, so a recipe gives the same samples each time.
 * encodeSound runs the synthesis and hands the buffer to the encoder.
 */
#include "assetbuilder/sounds/sound_effects.h"

#include "assetbuilder/drawing/random.h"
#include "engine/audio/ogg_vorbis_encoder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assets::sounds {

namespace {

// Note 69 is the A at 440 Hz and twelve semitones double the frequency: 81 gives 880 Hz, 60 about
// 261.6 Hz.
double midiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A short soft blip: a falling sine with a touch of its octave and a tiny click on the front.
void blip(SoundBuffer& b, const SoundRecipe& r) {
    Tone t;
    t.duration = r.duration;
    t.frequency = r.frequency;
    // Zero means the recipe names no end pitch, so the glide falls to 0.7 of the start: 1000 Hz
    // ends at 700 Hz.
    t.frequencyEnd = r.frequencyEnd > 0 ? r.frequencyEnd : r.frequency * 0.7;
    t.attack = 0.002;
    // With a time constant of a quarter of the length the tone has dropped to about 2% (e to the
    // -4) near its end, so the short release has little left to fade.
    t.decay = r.duration * 0.25;
    t.release = 0.02;
    t.partials = {{1, 1}, {2, 0.18}};
    b.add(t);
    NoiseBurst click;
    click.duration = 0.006;
    click.gain = 0.25;
    click.decay = 0.002;
    click.filter = NoiseFilter::BandPass;
    click.cutoff = 3200;
    click.q = 1.2;
    click.seed = r.seed;
    b.add(click);
}

// A bell with a slightly stretched third partial, as struck metal has.
std::vector<Partial> bell() {
    // The third ratio is slightly off a whole multiple: over 440 Hz it sounds at 1324.4 Hz instead
    // of 1320 Hz.
    return {{1, 1}, {2, 0.45}, {3.01, 0.2}, {4.2, 0.1}};
}

// A bright rising arpeggio, then a ringing chord with a few sparkles.
void jingle(SoundBuffer& b, const SoundRecipe& r) {
    for (std::size_t i = 0; i < r.notes.size(); ++i) {
        Tone t;
        t.start = r.step * static_cast<double>(i);
        // Notes ring over the following ones for up to 0.6 s, cut at the recipe's end. A note that
        // would start after that end gets a negative duration, for which SoundBuffer::add writes
        // nothing.
        t.duration = std::min(0.6, r.duration - t.start);
        t.frequency = midiToHz(r.notes[i]);
        t.gain = 0.5;
        t.attack = 0.004;
        t.decay = 0.22;
        t.release = 0.05;
        t.partials = bell();
        b.add(t);
    }
    // One step after the last note's start, plus 20 ms: five notes with a step of 0.1 put the
    // chord at 0.52 s.
    const double chordStart = r.step * static_cast<double>(r.notes.size()) + 0.02;
    for (std::size_t i = 0; i < r.chord.size(); ++i) {
        Tone t;
        // Each chord note enters 12 ms after the one before, like a quick strum.
        t.start = chordStart + 0.012 * static_cast<double>(i);
        t.duration = r.duration - t.start;
        t.frequency = midiToHz(r.chord[i]);
        t.gain = 0.34;
        t.attack = 0.006;
        t.decay = 0.45;
        t.release = 0.25;
        t.vibratoDepth = 0.003;
        t.vibratoRate = 6;
        t.partials = bell();
        b.add(t);
    }
    // The draws run in a fixed order of start, pitch and gain for each sparkle, so reordering them
    // changes the sound of an existing seed.
    draw::Random rng(r.seed);
    for (int i = 0; i < 10; ++i) {
        Tone s;
        // The 0.35 s kept free leaves a sparkle room to end before the recipe does. The lower
        // limit of 0.1 keeps the range the right way round when hardly any time follows the
        // chord's start.
        s.start = chordStart + rng.range(0.05, std::max(0.1, r.duration - chordStart - 0.35));
        s.duration = 0.12;
        s.frequency = rng.range(2400, 4200);
        s.gain = rng.range(0.04, 0.08);
        s.attack = 0.002;
        s.decay = 0.03;
        b.add(s);
    }
}

// Two gentle notes, the second lower and sagging a little at its end.
void falling(SoundBuffer& b, const SoundRecipe& r) {
    // The sag is the end pitch as a share of the start: 1.0 holds the note, 0.96 lowers it by
    // about 0.7 of a semitone.
    auto note = [&](double start, double duration, int midi, double sag) {
        Tone t;
        t.start = start;
        t.duration = duration;
        t.frequency = midiToHz(midi);
        t.frequencyEnd = t.frequency * sag;
        t.gain = 0.5;
        t.attack = 0.03;
        t.decay = duration * 0.9;
        t.release = std::min(0.15, duration * 0.4);
        t.vibratoDepth = 0.005;
        t.vibratoRate = 5;
        // A soft triangle-like timbre: odd partials falling fast.
        t.partials = {{1, 1}, {3, 0.11}, {5, 0.04}};
        b.add(t);
    };
    // Relies on the recipe having two notes, which parseSoundSet enforces for this kind. The extra
    // 0.04 s lets the first note fade under the start of the second, so no gap opens between them.
    note(0, r.split + 0.04, r.notes[0], 1.0);
    note(r.split, r.duration - r.split, r.notes[1], 0.96);
}

// A plop: a sine whose pitch rises fast as it dies, over a soft low thump.
void plop(SoundBuffer& b, const SoundRecipe& r) {
    Tone t;
    t.duration = r.duration;
    t.frequency = r.frequency;
    // Without an end pitch the glide rises to 2.5 times the start, so 400 Hz ends at 1000 Hz.
    t.frequencyEnd = r.frequencyEnd > 0 ? r.frequencyEnd : r.frequency * 2.5;
    t.attack = 0.002;
    t.decay = r.duration * 0.3;
    t.release = 0.02;
    b.add(t);
    Tone thump;
    thump.duration = r.duration * 0.6;
    // The thump holds a steady pitch a little above an octave below the start: 220 Hz under a 400
    // Hz plop.
    thump.frequency = r.frequency * 0.55;
    thump.gain = 0.35;
    thump.attack = 0.002;
    thump.decay = r.duration * 0.15;
    b.add(thump);
}

// Bangs (low noise with a thump) each followed by a shower of crackles dying away.
void fireworks(SoundBuffer& b, const SoundRecipe& r) {
    // One generator runs through all the bursts, so each bang and shower differs, and a burst
    // appended to the list leaves the draws of the earlier ones as they were.
    draw::Random rng(r.seed);
    for (double start : r.bursts) {
        NoiseBurst bang;
        bang.start = start;
        bang.duration = 0.7;
        bang.gain = 1.2;
        bang.attack = 0.002;
        bang.decay = 0.16;
        bang.release = 0.1;
        bang.filter = NoiseFilter::LowPass;
        bang.cutoff = 600;
        bang.seed = rng.next();
        b.add(bang);
        Tone thump;
        thump.start = start;
        thump.duration = 0.4;
        thump.frequency = 75;
        thump.frequencyEnd = 45;
        thump.gain = 0.6;
        thump.attack = 0.002;
        thump.decay = 0.1;
        b.add(thump);
        // Crackles: many tiny bright pops, sparser and softer as the shower fades.
        const double showerEnd = std::min(r.duration - 0.05, start + 1.0);
        // The shower begins 0.12 s after the bang. When a bang lies so late that the shower's end
        // comes first, the loop adds no crackles.
        double t = start + 0.12;
        while (t < showerEnd) {
            // Runs from 0 at the bang to 1 at the shower's end, and drives both the fading gain
            // and the widening gaps.
            const double age = (t - start) / (showerEnd - start);
            NoiseBurst pop;
            pop.start = t;
            pop.duration = rng.range(0.004, 0.012);
            pop.gain = rng.range(0.25, 0.6) * (1 - 0.7 * age);
            pop.attack = 0.0005;
            pop.decay = pop.duration * 0.4;
            pop.release = 0.002;
            pop.filter = NoiseFilter::HighPass;
            pop.cutoff = rng.range(1500, 4000);
            pop.seed = rng.next();
            b.add(pop);
            // The gap grows with age, from 8 to 35 ms at age 0 towards three times that at age 1.
            t += rng.range(0.008, 0.035) * (1 + 2 * age);
        }
    }
}

}  // namespace

SoundBuffer synthesize(const SoundRecipe& recipe, int sampleRate) {
    SoundBuffer buffer(recipe.duration, sampleRate);
    // These names must match kKinds in sound_recipes.cpp: a new kind needs a branch here and an
    // entry there.
    if (recipe.kind == "blip") {
        blip(buffer, recipe);
    } else if (recipe.kind == "jingle") {
        jingle(buffer, recipe);
    } else if (recipe.kind == "falling") {
        falling(buffer, recipe);
    } else if (recipe.kind == "plop") {
        plop(buffer, recipe);
    } else if (recipe.kind == "fireworks") {
        fireworks(buffer, recipe);
    } else {
        throw std::runtime_error("sound '" + recipe.name + "': unknown kind '" + recipe.kind + "'");
    }
    // Has to follow all the adding, since the scale depends on the loudest sample of the finished
    // mix.
    buffer.normalize(recipe.peak);
    return buffer;
}

std::vector<std::uint8_t> encodeSound(const SoundRecipe& recipe, const SoundSet& set) {
    const SoundBuffer buffer = synthesize(recipe, set.sampleRate);
    engine::OggVorbisEncoder::Settings settings;
    settings.quality = set.quality;
    // A constant stream serial does not vary between builds of the same recipe.
    settings.serial = 1;
    auto bytes = engine::OggVorbisEncoder::encode(buffer.samples(), 1, set.sampleRate, settings);
    if (!bytes) {
        throw std::runtime_error("sound '" + recipe.name + "': Ogg Vorbis encoding failed");
    }
    return *bytes;
}

}  // namespace assets::sounds
