/*
 * Plays a song's MIDI file through FluidSynth and returns interleaved stereo samples. The music
 * tracks are first flattened into one list of events on block boundaries and sorted; a probe on a
 * second synth measures how slowly a sound speaks, and its note is moved earlier by that much so
 * it is heard on its tick. Rendering then walks the list, writing audio up to an event's frame
 * before handing that event to the synth. Synths, buffers and cache belong to one render call.
 */
#include "assetbuilder/songs/song_renderer.h"

#include "engine/core/log.h"
#include "songcontent/binary_content_file.h"
#include "songcontent/note_extractor.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>

namespace assets::songs {

namespace {

using Vekora::Synth::BinaryContent::BinaryContentEvent;
using Vekora::Synth::BinaryContent::BinaryContentFile;
using Vekora::Synth::BinaryContent::MidiChannelEvent;

constexpr int kDrumChannel = 9;
// Length of the window in which an attack is measured. The probe's buffer holds this many frames,
// so its settling writes of four blocks must not exceed it.
constexpr int kProbeFrames = 4096;

// FluidSynth's own errors go to the engine log; its warnings and chatter are dropped.
void quietFluidLog() {
    static std::once_flag once;
    // The log functions are set for the whole process, while renders may run on several threads,
    // so they are installed once.
    std::call_once(once, [] {
        fluid_set_log_function(
            FLUID_PANIC,
            [](int, const char* m, void*) { engine::Log::error(engine::concat("FluidSynth: ", m)); },
            nullptr);
        fluid_set_log_function(
            FLUID_ERR,
            [](int, const char* m, void*) { engine::Log::error(engine::concat("FluidSynth: ", m)); },
            nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    });
}

class Synth final {
public:
    Synth(const RenderSettings& s, bool reverb) {
        quietFluidLog();
        settings_ = new_fluid_settings();
        if (!settings_) throw std::runtime_error("FluidSynth settings could not be made");
        fluid_settings_setnum(settings_, "synth.sample-rate", s.sampleRate);
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings_, "synth.lock-memory", 0);
        fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
        fluid_settings_setint(settings_, "synth.polyphony", 96);
        fluid_settings_setint(settings_, "synth.reverb.active", reverb ? 1 : 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setnum(settings_, "synth.gain", s.synthGain);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) {
            delete_fluid_settings(settings_);
            throw std::runtime_error("FluidSynth could not start");
        }
        // A throwing constructor never reaches the destructor, so the failure paths free the
        // handles themselves. The final 1 resets the channels' presets to the loaded font.
        if (fluid_synth_sfload(synth_, s.soundFont.string().c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth_);
            delete_fluid_settings(settings_);
            throw std::runtime_error("the soundfont " + s.soundFont.string() + " could not be loaded");
        }
    }
    ~Synth() {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    fluid_synth_t* get() const { return synth_; }

    // Renders `frames` frames into interleaved stereo at `out`.
    void write(float* out, int frames) const {
        // Left starts at offset 0 and right at 1, both with stride 2: frame 3 lands in out[6] and
        // out[7].
        if (frames > 0) fluid_synth_write_float(synth_, frames, out, 0, 2, out, 1, 2);
    }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

// Notes that agree in all four fields share one cached measurement; controllers and pitch bend are
// not considered.
struct SoundKey {
    int channelKind;  // 0 melodic, 1 drums
    int program;
    int key;
    int velocity;
    bool operator<(const SoundKey& o) const {
        return std::tie(channelKind, program, key, velocity) <
               std::tie(o.channelKind, o.program, o.key, o.velocity);
    }
};

// Measures how long each sound takes to become audible, on a synth of its own without reverb.
class AttackProbe final {
public:
    explicit AttackProbe(const RenderSettings& s)
        : settings_(s), synth_(s, false), buffer_(2 * kProbeFrames) {}

    // Plays the sound alone and counts frames until either side reaches onsetShare of the window's
    // peak. With a peak of 0.5 and a share of 0.1, that is the first frame at 0.05 or more.
    int leadFrames(const SoundKey& sound) {
        if (auto it = cache_.find(sound); it != cache_.end()) return it->second;
        const int channel = sound.channelKind == 1 ? kDrumChannel : 0;
        fluid_synth_t* fs = synth_.get();
        fluid_synth_program_change(fs, channel, sound.program);
        fluid_synth_all_sounds_off(fs, channel);
        // Rendered and discarded, so that the previous sound does not leak into the measurement.
        synth_.write(buffer_.data(), 4 * SongRenderer::kBlockFrames);
        fluid_synth_noteon(fs, channel, sound.key, sound.velocity);
        synth_.write(buffer_.data(), kProbeFrames);
        fluid_synth_noteoff(fs, channel, sound.key);
        fluid_synth_all_sounds_off(fs, channel);
        float peak = 0.0f;
        for (int i = 0; i < kProbeFrames; ++i)
            peak = std::max({peak, std::fabs(buffer_[2 * i]), std::fabs(buffer_[2 * i + 1])});
        int lead = 0;
        if (peak > 1e-6f) {
            const float threshold = static_cast<float>(settings_.onsetShare) * peak;
            while (lead < kProbeFrames &&
                   std::max(std::fabs(buffer_[2 * lead]), std::fabs(buffer_[2 * lead + 1])) < threshold) {
                ++lead;
            }
        }
        // The cap keeps slow swells from being moved too far: at 44100 Hz and a limit of 0.02 s, a
        // lead of 1500 frames becomes 882.
        lead = std::min(lead, static_cast<int>(settings_.maxLeadSeconds * settings_.sampleRate));
        synth_.write(buffer_.data(), 4 * SongRenderer::kBlockFrames);
        cache_[sound] = lead;
        return lead;
    }

private:
    // Held by reference, so the settings must outlive the probe.
    const RenderSettings& settings_;
    Synth synth_;
    std::vector<float> buffer_;
    std::map<SoundKey, int> cache_;
};

struct Scheduled {
    std::int64_t frame;  // on a block boundary
    int rank;            // 0 controls, 1 note-off, 2 note-on
    std::size_t order;
    BinaryContentEvent event;
};

// Nearest block boundary, never below 0, as a lead can put an early note before the start. With
// blocks of 64 frames, 95 goes to 64, 96 to 128 and -300 to 0.
std::int64_t toBlock(std::int64_t frame) {
    const std::int64_t b = SongRenderer::kBlockFrames;
    return std::max<std::int64_t>(0, (frame + b / 2) / b * b);
}

// A note's start and end are moved by the same lead, so its length survives apart from block
// rounding and the early release below.
std::vector<Scheduled> schedule(const BinaryContentFile& file, const RenderSettings& s, AttackProbe& probe) {
    std::vector<Scheduled> events;
    for (const auto& track : file.Tracks()) {
        if (Vekora::ContentReader::NoteExtractor::isChartTrack(track)) continue;
        // Starts afresh per track, so leads follow the program changes met in the same track.
        int programs[16] = {};
        std::map<std::pair<int, int>, std::deque<int>> leads;  // (channel, key) -> leads of sounding notes
        std::map<std::pair<int, int>, std::size_t> lastOff;    // (channel, key) -> index in events
        for (const BinaryContentEvent& e : track.midiEvents) {
            if (!e.isChannelEvent()) continue;
            const std::int64_t frame = std::llround(file.secondsAt(e.deltaTimeFromStart) * s.sampleRate);
            const std::pair<int, int> slot{e.channel, e.parameter1};
            if (e.midiChannelEvent == MidiChannelEvent::Program_Change) programs[e.channel] = e.parameter1;
            if (e.isNoteStart()) {
                const int lead = probe.leadFrames(
                    {e.channel == kDrumChannel ? 1 : 0, programs[e.channel], e.parameter1, e.parameter2});
                leads[slot].push_back(lead);
                const std::int64_t at = toBlock(frame - lead);
                // A release of this key scheduled after the new start would silence the new note.
                if (auto it = lastOff.find(slot); it != lastOff.end() && events[it->second].frame > at) {
                    // On the same frame the release still goes first, as rank 1 sorts before rank
                    // 2. With blocks of 64, a release at 9984 and a new start at 9600 both end up
                    // at 9600.
                    events[it->second].frame = at;
                }
                events.push_back({at, 2, events.size(), e});
            } else if (e.isNoteEnd()) {
                int lead = 0;
                // Ends are matched to starts of the same key oldest first, so overlapping notes
                // get back their own leads; an end without a start uses 0.
                if (auto& q = leads[slot]; !q.empty()) {
                    lead = q.front();
                    q.pop_front();
                }
                // An index rather than a pointer, because the vector may reallocate; it stays
                // right since sorting waits until all tracks are in.
                lastOff[slot] = events.size();
                events.push_back({toBlock(frame - lead), 1, events.size(), e});
            } else {
                events.push_back({toBlock(frame), 0, events.size(), e});
            }
        }
    }
    // At one frame controls go first, so a program change reaches the notes starting there, and
    // releases precede starts, so a repeated key is not cut off at once.
    std::stable_sort(events.begin(), events.end(), [](const Scheduled& a, const Scheduled& b) {
        if (a.frame != b.frame) return a.frame < b.frame;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.order < b.order;
    });
    return events;
}

void apply(fluid_synth_t* fs, const BinaryContentEvent& e) {
    const int ch = e.channel;
    switch (e.midiChannelEvent) {
        case MidiChannelEvent::Note_On:
            if (e.parameter2 > 0) {
                fluid_synth_noteon(fs, ch, e.parameter1, e.parameter2);
            } else {
                fluid_synth_noteoff(fs, ch, e.parameter1);
            }
            break;
        case MidiChannelEvent::Note_Off:
            fluid_synth_noteoff(fs, ch, e.parameter1);
            break;
        case MidiChannelEvent::Controller:
            fluid_synth_cc(fs, ch, e.parameter1, e.parameter2);
            break;
        case MidiChannelEvent::Program_Change:
            fluid_synth_program_change(fs, ch, e.parameter1);
            break;
        case MidiChannelEvent::Pitch_Bend:
            // Two 7-bit halves, low first, make a 14-bit value: 0 and 64 give 8192, the centre.
            fluid_synth_pitch_bend(fs, ch, e.parameter1 | (e.parameter2 << 7));
            break;
        case MidiChannelEvent::Channel_Aftertouch:
            fluid_synth_channel_pressure(fs, ch, e.parameter1);
            break;
        case MidiChannelEvent::Note_Aftertouch:
            fluid_synth_key_pressure(fs, ch, e.parameter1, e.parameter2);
            break;
        default:
            break;
    }
}

}  // namespace

std::string SongRenderer::libraryVersion() {
    return fluid_version_str();
}

std::vector<float> SongRenderer::render(std::span<const std::uint8_t> midi) const {
    return render(midi, {});
}

std::vector<float> SongRenderer::render(std::span<const std::uint8_t> midi,
                                        const std::function<void(double)>& progress) const {
    const BinaryContentFile file(midi);
    AttackProbe probe(settings_);
    const std::vector<Scheduled> events = schedule(file, settings_, probe);
    const std::int64_t frames = std::llround(settings_.seconds * settings_.sampleRate);
    std::vector<float> out(static_cast<std::size_t>(2 * frames), 0.0f);
    Synth synth(settings_, true);
    std::int64_t now = 0;
    // FluidSynth takes an int of frames per call: long gaps go in pieces of a second.
    const std::int64_t piece = settings_.sampleRate;
    std::int64_t reported = 0;
    // Advances the audio to the given frame; a target already reached writes nothing, so events on
    // one frame are applied back to back.
    auto renderTo = [&](std::int64_t until) {
        while (now < until) {
            const std::int64_t n = std::min(piece, until - now);
            synth.write(out.data() + 2 * now, static_cast<int>(n));
            now += n;
            // Checked after a piece is written, so these reports lie at least ten seconds of audio
            // apart.
            if (progress && now - reported >= 10 * piece) {
                reported = now;
                progress(static_cast<double>(now) / static_cast<double>(frames));
            }
        }
    };
    for (const Scheduled& s : events) {
        // The list is sorted, so no later event fits either; stopping here also keeps the writes
        // inside the buffer.
        if (s.frame >= frames) break;
        renderTo(s.frame);
        apply(synth.get(), s.event);
    }
    renderTo(frames);
    if (progress) progress(1.0);
    return out;
}

}  // namespace assets::songs
